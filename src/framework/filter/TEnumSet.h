/*
 * Packs a set of enumeration members into one 64-bit word, so union, intersection, difference and
 * equality are plain integer operations. The ordinal of a member is used directly as a shift
 * count, so ordinals must stay below N. Walking the set takes the lowest set bit and then clears
 * it, which is why members come out in ordinal order and the walk ends when the word is 0.
 */
#pragma once
#include <QtAlgorithms>
#include <QtGlobal>
#include <initializer_list>

// A set of the members of a small enumeration (at most 64), one bit per member,
// bit n = member of ordinal n. Walking a set goes in ordinal order.
template <class E, int N>
class TEnumSet {
  static_assert(N > 0 && N <= 64, "at most 64 members");

 public:
  static constexpr int Count = N;

  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E e : members) m_bits |= bit(e);
  }
  static constexpr TEnumSet fromBits(quint64 bits) {
    TEnumSet s;
    // Bits at N and above are dropped here, so equality, size() and a walk are not disturbed by
    // bits that stand for no member.
    s.m_bits = bits & mask();
    return s;
  }
  static constexpr TEnumSet all() { return fromBits(mask()); }

  constexpr bool contains(E e) const { return (m_bits & bit(e)) != 0; }
  constexpr bool isEmpty() const { return m_bits == 0; }
  constexpr quint64 bits() const { return m_bits; }
  int size() const { return qPopulationCount(m_bits); }

  TEnumSet& insert(E e) {
    m_bits |= bit(e);
    return *this;
  }
  TEnumSet& remove(E e) {
    m_bits &= ~bit(e);
    return *this;
  }
  void set(E e, bool on) { on ? insert(e) : remove(e); }
  void clear() { m_bits = 0; }

  constexpr TEnumSet operator|(TEnumSet o) const { return fromBits(m_bits | o.m_bits); }
  constexpr TEnumSet operator&(TEnumSet o) const { return fromBits(m_bits & o.m_bits); }
  constexpr TEnumSet operator-(TEnumSet o) const { return fromBits(m_bits & ~o.m_bits); }
  TEnumSet& operator|=(TEnumSet o) { return *this = *this | o; }
  TEnumSet& operator&=(TEnumSet o) { return *this = *this & o; }
  TEnumSet& operator-=(TEnumSet o) { return *this = *this - o; }
  constexpr bool operator==(const TEnumSet&) const = default;

  // The lowest member; only for a set that is not empty.
  E first() const { return E(qCountTrailingZeroBits(m_bits)); }

  // Members in ordinal order.
  class iterator {
   public:
    explicit constexpr iterator(quint64 rest) : m_rest(rest) {}
    E operator*() const { return E(qCountTrailingZeroBits(m_rest)); }
    iterator& operator++() {
      // Clears the lowest set bit: 10100 becomes 10000, so the walk goes from ordinal 2 to ordinal
      // 4, and the next step gives 0, which equals end().
      m_rest &= m_rest - 1;
      return *this;
    }
    constexpr bool operator!=(const iterator& o) const { return m_rest != o.m_rest; }

   private:
    quint64 m_rest;
  };
  iterator begin() const { return iterator(m_bits); }
  iterator end() const { return iterator(0); }

 private:
  // Shifting a 64-bit value by 64 is undefined, so N == 64 has its own case; N = 3 gives 111 in
  // binary.
  static constexpr quint64 mask() { return N == 64 ? ~quint64(0) : ((quint64(1) << N) - 1); }
  static constexpr quint64 bit(E e) { return quint64(1) << int(e); }
  quint64 m_bits = 0;
};
