// AsyncValue: what an asynchronous provider shows its observers. States:
//   1. loading: the computation runs; the last data, if any, stays readable.
//   2. data: the computation's result.
//   3. error: the computation failed; the last data, if any, stays readable.
// Values are immutable and cheap to copy (the data is shared, never copied).
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tamvoria {

enum class AsyncStatus { loading, data, error };

template <class T> class AsyncValue {
  public:
    using Value = T;

    // Loading, with nothing before it.
    AsyncValue() = default;

    static AsyncValue data(T value) {
        AsyncValue v;
        v._status = AsyncStatus::data;
        v._value = std::make_shared<const T>(std::move(value));
        return v;
    }
    static AsyncValue failure(std::exception_ptr error) { return AsyncValue().failedWith(std::move(error)); }

    AsyncStatus status() const { return _status; }
    bool isLoading() const { return _status == AsyncStatus::loading; }
    bool hasError() const { return _status == AsyncStatus::error; }
    // Data is readable: the result, or the last one while loading or failed.
    bool hasValue() const { return _value != nullptr; }
    const T* valueOrNull() const { return _value.get(); }
    // Only when hasValue().
    const T& value() const { return *_value; }
    const std::exception_ptr& error() const { return _error; }

    // Loading again, keeping the last data.
    AsyncValue reloading() const {
        AsyncValue v;
        v._value = _value;
        return v;
    }
    // Failed, keeping the last data.
    AsyncValue failedWith(std::exception_ptr error) const {
        AsyncValue v;
        v._status = AsyncStatus::error;
        v._value = _value;
        v._error = std::move(error);
        return v;
    }

    // The same state with the data turned into f(data); loading and error pass through.
    template <class F> auto map(F&& f) const -> AsyncValue<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        AsyncValue<R> out;
        if (_value)
            out = AsyncValue<R>::data(f(*_value));
        if (_status == AsyncStatus::loading)
            return out.reloading();
        if (_status == AsyncStatus::error)
            return out.failedWith(_error);
        return out;
    }

  private:
    AsyncStatus _status = AsyncStatus::loading;
    std::shared_ptr<const T> _value;
    std::exception_ptr _error;
};

} // namespace tamvoria
