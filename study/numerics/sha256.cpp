// SHA-256's compression of 64-byte blocks, and the padding that ends the message.
#include "study/numerics/sha256.hpp"

#include <algorithm>
#include <bit>

namespace vesk42 {
namespace {

// Turns a message fed in pieces into a 32-byte digest. add() gathers bytes in block_ and passes
// each full 64-byte block to compress(), which folds it into state_; finish() pads what is left
// and writes state_ out. Between calls to add(), filled_ stays below 64, so there is room for the
// next byte, and length_ keeps the byte count that the padding needs. finish() resets nothing, so
// one object serves one message.
constexpr std::array<std::uint32_t, 64> kRound{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

void Sha256::compress(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  for (std::size_t i = 0; i < 16; ++i) {
    // Each word is read with its high byte first, whatever the machine's own byte order; the casts
    // keep the shifts in unsigned 32-bit arithmetic.
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  }
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Sums wrap modulo 2^32, as the algorithm requires. Each word needs the 16 before it, so the
    // loop must run upwards.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state_;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t first = h + s1 + choice + kRound[i] + w[i];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t second = s0 + majority;
    // The shift runs from h down to a so that each variable takes its neighbour's old value.
    h = g;
    g = f;
    f = e;
    e = d + first;
    d = c;
    c = b;
    b = a;
    a = first + second;
  }
  const std::array<std::uint32_t, 8> worked{a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) {
    state_[i] += worked[i];
  }
}

void Sha256::add(std::string_view bytes) {
  length_ += bytes.size();
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Only an empty buffer may be bypassed, or bytes would change order. On a fresh object, 150
    // bytes go as two whole blocks and 22 stay in block_.
    if (filled_ == 0 && bytes.size() - at >= block_.size()) {
      // A whole block at once: a long name is not taken a byte at a time.
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), block_.size(), block_.begin());
      compress(block_.data());
      at += block_.size();
      continue;
    }
    block_[filled_++] = static_cast<std::uint8_t>(bytes[at++]);
    if (filled_ == block_.size()) {
      compress(block_.data());
      filled_ = 0;
    }
  }
}

Digest Sha256::finish() {
  const std::uint64_t bits = length_ * 8;
  block_[filled_++] = 0x80;
  // The length needs the last 8 bytes. A 55-byte remainder plus 0x80 makes 56 and fits; a 56-byte
  // one makes 57 and takes another block.
  if (filled_ > 56) {
    while (filled_ < 64) {
      block_[filled_++] = 0;
    }
    compress(block_.data());
    filled_ = 0;
  }
  while (filled_ < 56) {
    block_[filled_++] = 0;
  }
  // The bit count goes high byte first into bytes 56 to 63.
  for (int shift = 56; shift >= 0; shift -= 8) {
    block_[filled_++] = static_cast<std::uint8_t>(bits >> shift);
  }
  compress(block_.data());
  Digest digest{};
  for (std::size_t i = 0; i < 8; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    }
  }
  return digest;
}

}  // namespace vesk42
