#pragma once
// A 64-bit digest of numbers, to tell cheaply whether a large block of them
// is the same as when it was digested before: reading a matrix of N x N
// doubles once costs far less than rebuilding it, and nothing is held but the
// digest. Every step of the digest is a bijection of its state for a fixed
// input word and of the word for a fixed state, so a block that differs from
// the digested one in a single word (a cell, a length) always digests
// differently; several changes together collide only by chance, with a
// probability of about 2^-64. Not meant to stand against crafted input.
#include <cstdint>
#include <vector>

class ContentDigest {
  public:
    void add(std::uint64_t word);
    void add(double value);
    // The length, then every value.
    void add(const std::vector<double>& values);
    void add(const std::vector<int>& values);
    // The number of rows, then every row as above.
    void add(const std::vector<std::vector<double>>& rows);

    std::uint64_t value() const;

  private:
    std::uint64_t state_ = 0x6a09e667f3bcc909ULL;
};
