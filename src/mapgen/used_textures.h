#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// The lower-case texture names that the written maps use, without duplicates, in byte order.
// The names lie one after the other in one block, with their places sorted by name: a package
// of thousands of textures keeps each in little more than its characters.
class UsedTextures {
 public:
  UsedTextures() = default;
  UsedTextures(std::initializer_list<std::string_view> names);

  // Adds the name unless it is held already; true when it was added.
  bool insert(std::string_view name);
  bool contains(std::string_view name) const;
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  void clear();

 private:
  struct Place {
    std::uint32_t offset = 0;  // in names_
    std::uint32_t length = 0;
  };

 public:
  // Walks the names in byte order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return set_->NameAt(*place_); }
    const_iterator& operator++() {
      ++place_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++place_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.place_ == b.place_; }

   private:
    friend class UsedTextures;
    const_iterator(const UsedTextures* set, const Place* place) : set_(set), place_(place) {}
    const UsedTextures* set_ = nullptr;
    const Place* place_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;

  const_iterator begin() const { return const_iterator(this, order_.data()); }
  const_iterator end() const { return const_iterator(this, order_.data() + order_.size()); }

  friend bool operator==(const UsedTextures& a, const UsedTextures& b);

 private:
  std::string_view NameAt(const Place& place) const {
    return std::string_view(names_).substr(place.offset, place.length);
  }
  // The first place whose name is not less than `name`.
  std::vector<Place>::const_iterator LowerBound(std::string_view name) const;

  std::string names_;
  std::vector<Place> order_;
};

}  // namespace bldosrt
