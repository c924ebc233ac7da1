#include "cli/chunked_writer.h"

#include <ostream>

namespace vesk::cli {

ChunkedWriter::ChunkedWriter(std::ostream& sink) : sink_(sink) {
    // Room for a chunk and the piece that takes it past CHUNK, so the text is rarely moved.
    waiting_.reserve(CHUNK + 1024);
}

void ChunkedWriter::write_if_full() {
    if (waiting_.size() >= CHUNK) write_waiting();
}

bool ChunkedWriter::finish() {
    write_waiting();
    if (sink_) sink_.flush();
    return static_cast<bool>(sink_);
}

void ChunkedWriter::write_waiting() {
    if (sink_) sink_.write(waiting_.data(), static_cast<std::streamsize>(waiting_.size()));
    waiting_.clear();
}

}  // namespace vesk::cli
