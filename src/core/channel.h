#pragma once
// An unbounded multi-producer channel. The receiver polls without waiting and can tell an empty
// channel from one whose senders are all gone.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vesk {

template <class T>
class Sender;
template <class T>
class Receiver;

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

enum class RecvStatus { Value, Empty, Closed };

template <class T>
struct Received {
    RecvStatus status;
    std::optional<T> value;  // set when status is Value
};

template <class T>
class Sender {
public:
    Sender() = default;
    Sender(const Sender& o) : s_(o.s_) { attach(); }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Sender() { detach(); }

    // Queues the value; false (and the value is dropped) when the receiver is gone.
    bool send(T value) const {
        if (!s_) return false;
        std::lock_guard lock(s_->mutex);
        if (!s_->receiver_alive) return false;
        s_->queue.push_back(std::move(value));
        return true;
    }

private:
    friend struct ChannelFactory;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) { attach(); }
    void attach() {
        if (!s_) return;
        std::lock_guard lock(s_->mutex);
        ++s_->senders;
    }
    void detach() {
        if (!s_) return;
        std::lock_guard lock(s_->mutex);
        --s_->senders;
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        close();
        s_ = std::move(o.s_);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // Takes the next value without waiting. Closed only once the queue is empty and no sender is left.
    Received<T> try_recv() {
        if (!s_) return {RecvStatus::Closed, std::nullopt};
        std::lock_guard lock(s_->mutex);
        if (!s_->queue.empty()) {
            Received<T> r{RecvStatus::Value, std::move(s_->queue.front())};
            s_->queue.pop_front();
            return r;
        }
        return {s_->senders == 0 ? RecvStatus::Closed : RecvStatus::Empty, std::nullopt};
    }

private:
    friend struct ChannelFactory;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    void close() {
        if (!s_) return;
        std::deque<T> dropped;  // destroyed outside the lock
        {
            std::lock_guard lock(s_->mutex);
            s_->receiver_alive = false;
            dropped.swap(s_->queue);
        }
        s_.reset();
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

struct ChannelFactory {
    template <class T>
    static std::pair<Sender<T>, Receiver<T>> make() {
        auto s = std::make_shared<detail::ChannelState<T>>();
        return {Sender<T>(s), Receiver<T>(s)};
    }
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    return ChannelFactory::make<T>();
}

}  // namespace vesk
