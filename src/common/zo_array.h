#pragma once
// Growable arrays of numbers: Zo_IntArray, Zo_LongArray, Zo_DoubleArray. Positions outside the
// array are refused (0) or read as zero, never a crash; the buffer grows 32 elements at a time.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// `kKind` only keeps arrays of equal element types apart (int and the 32-bit long are one type
// here, but Zo_IntArray and Zo_LongArray stay two classes).
template <typename T, int kKind>
class Zo_Array {
  public:
    Zo_Array() = default;
    Zo_Array(const Zo_Array& other) { CopyFrom(other); }
    Zo_Array(Zo_Array&& other) noexcept { Take(other); }
    Zo_Array& operator=(const Zo_Array& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    Zo_Array& operator=(Zo_Array&& other) noexcept {
        if (this != &other) {
            clear();
            Take(other);
        }
        return *this;
    }
    ~Zo_Array() = default;

    // 1 when stored at the end; 0 when memory runs out (the array unchanged).
    int append(T value) {
        if (count_ == capacity_ && !Grow()) return 0;
        buffer_[count_++] = std::move(value);
        return 1;
    }

    // Only positions of existing elements (inserting at the end is append).
    int insert(int position, T value) {
        if (!Inside(position) || !append(std::move(value))) return 0;
        for (int i = count_ - 1; i > position; --i) std::swap(buffer_[i], buffer_[i - 1]);
        return 1;
    }

    int remove(int position) {
        if (!Inside(position)) return 0;
        for (int i = position; i + 1 < count_; ++i) buffer_[i] = std::move(buffer_[i + 1]);
        buffer_[--count_] = T{};
        return 1;
    }

    int update(int position, T value) {
        if (!Inside(position)) return 0;
        buffer_[position] = std::move(value);
        return 1;
    }

    // The element, or zero outside the array.
    T operator[](int position) const { return Inside(position) ? buffer_[position] : T{}; }

    int n() const { return count_; }
    int capacity() const { return capacity_; }

    void clear() {
        buffer_.reset();
        capacity_ = 0;
        count_ = 0;
    }

    // Passes that swap neighbours out of order, so equal elements keep their order (and values
    // that compare with nothing, such as NaN, stay where they are).
    void sortascending() {
        BubbleSort([](const T& left, const T& right) { return left > right; });
    }
    void sortdiscending() {
        BubbleSort([](const T& left, const T& right) { return left < right; });
    }

  private:
    static constexpr int kGrowth = 32;

    bool Inside(int position) const { return position >= 0 && position < count_; }

    bool Grow() {
        const int capacity = capacity_ + kGrowth;
        std::unique_ptr<T[]> buffer(new (std::nothrow) T[capacity]());
        if (!buffer) return false;
        for (int i = 0; i < count_; ++i) buffer[i] = std::move(buffer_[i]);
        buffer_ = std::move(buffer);
        capacity_ = capacity;
        return true;
    }

    void CopyFrom(const Zo_Array& other) {
        if (other.capacity_ == 0) return;
        buffer_.reset(new T[other.capacity_]());
        for (int i = 0; i < other.count_; ++i) buffer_[i] = other.buffer_[i];
        capacity_ = other.capacity_;
        count_ = other.count_;
    }

    void Take(Zo_Array& other) {
        buffer_ = std::move(other.buffer_);
        capacity_ = std::exchange(other.capacity_, 0);
        count_ = std::exchange(other.count_, 0);
    }

    template <typename OutOfOrder>
    void BubbleSort(OutOfOrder out_of_order) {
        for (int end = count_; end > 1; --end) {
            bool swapped = false;
            for (int i = 0; i + 1 < end; ++i) {
                if (out_of_order(buffer_[i], buffer_[i + 1])) {
                    std::swap(buffer_[i], buffer_[i + 1]);
                    swapped = true;
                }
            }
            if (!swapped) return;
        }
    }

    std::unique_ptr<T[]> buffer_;
    int capacity_ = 0;
    int count_ = 0;
};

using Zo_IntArray = Zo_Array<int, 0>;
using Zo_LongArray = Zo_Array<int32_t, 1>;
using Zo_DoubleArray = Zo_Array<double, 2>;
