/*
 * Stores a byte sequence either in the object or in a heap block it owns, and `capacity_` alone
 * tells which: kInline means inside, more means heap. Access goes through data(), which makes that
 * choice, and growth goes through reserve(). Moves are built from Release(), which gives up the
 * block, and Steal(), which takes over another's. Growing can move the bytes, so pointers and
 * iterators taken earlier no longer hold after it; moving or swapping an inline array moves them
 * too.
 */
#pragma once
// A byte array that keeps up to kInline bytes inside itself and only a longer one on the heap,
// with the interface of std::vector<std::uint8_t>. Level data holds tens of thousands of short
// flows and walls; keeping them inline spares an allocation and a release for each.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Data {

class Bytes {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = std::uint8_t&;
  using const_reference = const std::uint8_t&;
  using pointer = std::uint8_t*;
  using const_pointer = const std::uint8_t*;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  static constexpr size_type kInline = 16;

  Bytes() noexcept = default;
  explicit Bytes(size_type n, std::uint8_t value = 0) { assign(n, value); }
  // The integral test keeps Bytes(4, 7) on the count-and-value constructor; two ints would
  // otherwise match this template better.
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  Bytes(It first, It last) {
    assign(first, last);
  }
  Bytes(std::initializer_list<std::uint8_t> values) { assign(values.begin(), values.end()); }
  Bytes(const std::vector<std::uint8_t>& v) { assign(v.begin(), v.end()); }  // NOLINT: a bridge
  Bytes(const Bytes& o) { assign(o.begin(), o.end()); }
  Bytes(Bytes&& o) noexcept { Steal(o); }
  ~Bytes() { Release(); }

  Bytes& operator=(const Bytes& o) {
    if (this != &o) assign(o.begin(), o.end());
    return *this;
  }
  Bytes& operator=(Bytes&& o) noexcept {
    // Self-move has to be skipped: Release() would free the block that Steal() then takes.
    if (this != &o) {
      Release();
      Steal(o);
    }
    return *this;
  }
  Bytes& operator=(std::initializer_list<std::uint8_t> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  operator std::vector<std::uint8_t>() const { return {begin(), end()}; }  // NOLINT: a bridge

  void assign(size_type n, std::uint8_t value) {
    // With the size at 0, a growing reserve() copies none of the old bytes.
    size_ = 0;
    reserve(n);
    std::memset(data(), value, n);
    size_ = static_cast<std::uint32_t>(n);
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  void assign(It first, It last) {
    // A range that can be walked twice is measured first and needs one reserve(); a single-pass
    // one would be used up by measuring, so it is appended byte by byte. The measured range must
    // not lie in this array, as growing frees the old block before the copy.
    if constexpr (std::is_base_of_v<std::forward_iterator_tag, typename std::iterator_traits<It>::iterator_category>) {
      const auto n = static_cast<size_type>(std::distance(first, last));
      size_ = 0;
      reserve(n);
      std::copy(first, last, data());
      size_ = static_cast<std::uint32_t>(n);
    } else {
      clear();
      for (; first != last; ++first) push_back(*first);
    }
  }
  void assign(std::initializer_list<std::uint8_t> values) { assign(values.begin(), values.end()); }

  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size_; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size_; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  const_reverse_iterator crbegin() const noexcept { return rbegin(); }
  const_reverse_iterator crend() const noexcept { return rend(); }

  size_type size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  size_type capacity() const noexcept { return capacity_; }
  size_type max_size() const noexcept { return UINT32_MAX; }

  std::uint8_t* data() noexcept { return OnHeap() ? heap_ : inline_; }
  const std::uint8_t* data() const noexcept { return OnHeap() ? heap_ : inline_; }
  std::uint8_t& operator[](size_type i) noexcept { return data()[i]; }
  const std::uint8_t& operator[](size_type i) const noexcept { return data()[i]; }
  std::uint8_t& at(size_type i) {
    if (i >= size_) throw std::out_of_range("Bytes::at");
    return data()[i];
  }
  const std::uint8_t& at(size_type i) const {
    if (i >= size_) throw std::out_of_range("Bytes::at");
    return data()[i];
  }
  std::uint8_t& front() noexcept { return data()[0]; }
  const std::uint8_t& front() const noexcept { return data()[0]; }
  // Needs at least one byte, as does pop_back(): at size 0 the subtraction wraps round.
  std::uint8_t& back() noexcept { return data()[size_ - 1]; }
  const std::uint8_t& back() const noexcept { return data()[size_ - 1]; }

  void reserve(size_type n) {
    if (n <= capacity_) return;
    if (n > max_size()) throw std::length_error("Bytes::reserve");
    // At least doubling keeps repeated push_back() cheap: a full 16-byte array asking for 17 gets
    // 32, while asking for 56 gets 56.
    const size_type grown = std::max<size_type>(n, std::min<size_type>(max_size(), 2 * size_type{capacity_}));
    auto* fresh = static_cast<std::uint8_t*>(::operator new(grown));
    // The bytes are copied out before `heap_` is set, because it shares its storage with
    // `inline_`. An allocation that throws has changed nothing by then.
    std::memcpy(fresh, data(), size_);
    Release();
    heap_ = fresh;
    capacity_ = static_cast<std::uint32_t>(grown);
  }
  void shrink_to_fit() {
    if (!OnHeap() || size_ == capacity_) return;
    // The copy picks its own capacity: 10 bytes go back inside the object, 50 get a block of 50,
    // and 20 get 32, since growth from 16 at least doubles.
    Bytes copy(begin(), end());
    *this = std::move(copy);
  }
  void clear() noexcept { size_ = 0; }
  void resize(size_type n, std::uint8_t value = 0) {
    if (n > size_) {
      reserve(n);
      std::memset(data() + size_, value, n - size_);
    }
    size_ = static_cast<std::uint32_t>(n);
  }

  void push_back(std::uint8_t value) {
    if (size_ == capacity_) reserve(size_type{size_} + 1);
    data()[size_++] = value;
  }
  std::uint8_t& emplace_back(std::uint8_t value) {
    push_back(value);
    return back();
  }
  void pop_back() noexcept { --size_; }

  iterator insert(const_iterator pos, std::uint8_t value) { return insert(pos, size_type{1}, value); }
  iterator insert(const_iterator pos, size_type n, std::uint8_t value) {
    // Gap() may move the bytes, which leaves `pos` stale, so the place is carried on as an offset.
    const size_type at = Gap(pos, n);
    std::memset(data() + at, value, n);
    return data() + at;
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  iterator insert(const_iterator pos, It first, It last) {
    const Bytes values(first, last);  // may be a part of this array
    const size_type at = Gap(pos, values.size());
    std::memcpy(data() + at, values.data(), values.size());
    return data() + at;
  }
  iterator insert(const_iterator pos, std::initializer_list<std::uint8_t> values) {
    return insert(pos, values.begin(), values.end());
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const auto at = static_cast<size_type>(first - data());
    const auto n = static_cast<size_type>(last - first);
    // The tail slides down over the removed bytes, and memmove allows the overlap: erasing offsets
    // 1 and 2 of 5 bytes moves 2 bytes from 3 to 1.
    std::memmove(data() + at, data() + at + n, size_ - at - n);
    size_ -= static_cast<std::uint32_t>(n);
    return data() + at;
  }

  void swap(Bytes& o) noexcept {
    Bytes t(std::move(o));
    o = std::move(*this);
    *this = std::move(t);
  }
  friend void swap(Bytes& a, Bytes& b) noexcept { a.swap(b); }

  friend bool operator==(const Bytes& a, const Bytes& b) noexcept {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }
  friend std::strong_ordering operator<=>(const Bytes& a, const Bytes& b) noexcept {
    // Bytes compare in order, and a prefix comes first: {1, 2} is less than {1, 2, 0}.
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const Bytes& a, const std::vector<std::uint8_t>& b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  union {
    std::uint8_t inline_[kInline];
    std::uint8_t* heap_;
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;

  bool OnHeap() const noexcept { return capacity_ > kInline; }
  // The size is left alone, since reserve() keeps its contents across the change of block; Steal()
  // overwrites it.
  void Release() noexcept {
    if (OnHeap()) ::operator delete(heap_);
    capacity_ = kInline;
  }
  // Takes o's bytes; o is left empty and inline. Expects this released.
  void Steal(Bytes& o) noexcept {
    size_ = o.size_;
    capacity_ = o.capacity_;
    if (o.OnHeap()) heap_ = o.heap_;
    else std::memcpy(inline_, o.inline_, o.size_);
    o.size_ = 0;
    // Without this both objects would free the same block.
    o.capacity_ = kInline;
  }
  // Opens n bytes at pos; their offset.
  size_type Gap(const_iterator pos, size_type n) {
    // Taken before reserve(), which can free the block `pos` points into. With 5 bytes, offset 2
    // and n = 3, the 3 bytes from 2 move to 5; the gap holds leftovers until the caller fills it.
    const auto at = static_cast<size_type>(pos - data());
    reserve(size_type{size_} + n);
    std::memmove(data() + at + n, data() + at, size_ - at);
    size_ += static_cast<std::uint32_t>(n);
    return at;
  }
};

}  // namespace Data
