#pragma once
// Output made piece by piece and handed to a stream in chunks, so that memory does not follow the
// size of the output and the stream is not called for every piece.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace vesk::cli {

class ChunkedWriter {
public:
    // Waiting text is handed to the stream once it holds this much.
    static constexpr std::size_t CHUNK = 64 * 1024;

    explicit ChunkedWriter(std::ostream& sink);
    ChunkedWriter(const ChunkedWriter&) = delete;
    ChunkedWriter& operator=(const ChunkedWriter&) = delete;

    // The text not yet handed to the stream: append to it, then call write_if_full().
    std::string& text() noexcept { return waiting_; }

    // Hands the waiting text to the stream when it holds CHUNK bytes or more.
    void write_if_full();

    // Hands the rest to the stream and flushes it. False when the stream failed at any point (what
    // follows a failure is not written). Text that is waiting when the writer is destroyed without
    // finish() is dropped.
    [[nodiscard]] bool finish();

private:
    void write_waiting();

    std::ostream& sink_;
    std::string waiting_;
};

}  // namespace vesk::cli
