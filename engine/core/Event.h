// Event<Args...>: a multicast callback. Subscribers run in subscription order; one may
// unsubscribe itself or others while the event runs (the call goes to those subscribed when
// it began and still subscribed).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    int Subscribe(Fn fn) {
        int token = nextToken_++;
        subs_.push_back({token, std::move(fn)});
        return token;
    }
    void Unsubscribe(int token) {
        for (auto& s : subs_)
            if (s.token == token) s.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& s : subs_) s.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    bool empty() const {
        for (const auto& s : subs_)
            if (s.fn) return false;
        return true;
    }
    Event& operator+=(Fn fn) {
        Subscribe(std::move(fn));
        return *this;
    }
    void operator()(Args... args) {
        ++depth_;
        const size_t n = subs_.size();
        for (size_t i = 0; i < n; ++i)
            if (subs_[i].fn) {
                Fn fn = subs_[i].fn;  // the subscriber may unsubscribe while it runs
                fn(args...);
            }
        --depth_;
        if (depth_ == 0) Compact();
    }

private:
    struct Sub {
        int token;
        Fn fn;
    };
    void Compact() {
        std::erase_if(subs_, [](const Sub& s) { return !s.fn; });
    }
    std::vector<Sub> subs_;
    int nextToken_ = 1;
    int depth_ = 0;
};

}  // namespace engine
