#pragma once

#include <QString>

#include <cstdint>

namespace knit {

// The text codec of the settings data file.
//
// Every character inside the codec alphabet is shifted down by a pseudo-random
// amount (wrapping round inside the alphabet); characters outside it are
// dropped and use no random value. The random sequence starts from a fixed
// state seeded from the codec key, so the same encoded text always decodes
// to the same plain text, on every platform and with every compiler.
//
// This keeps the connection settings from being read at a glance; it is not
// encryption. Whoever has the program can decode the file, so the file's
// protection is its place and its permissions.
namespace codec {

// The codec key, 11 characters.
inline constexpr char Key[] = "WarpWeft#19";

// The seed constants: the two shift steps and their moduli. The shifts stay
// below 24, so a key character (below 128) shifted by them still fits in
// 32 bits.
inline constexpr int FirstStep = 5;
inline constexpr int FirstModulus = 24;
inline constexpr int SecondStep = 7;
inline constexpr int SecondModulus = 19;

// The alphabet: the printable ASCII codes 32 (blank) to 126 ("~").
inline constexpr int AlphabetLow = 32;
inline constexpr int AlphabetSize = 95;

constexpr bool inAlphabet(int code) { return code >= AlphabetLow && code < AlphabetLow + AlphabetSize; }

} // namespace codec

// The codec's pseudo-random generator: a PCG32 (64-bit linear congruential
// state, permuted 32-bit output), written out here rather than taken from
// the standard library, whose distributions differ between library versions.
//
//   reset():   state = 0x853C49E6748FEA9B
//   seed(s):   state ^= s * 0x9E3779B97F4A7C15 (mod 2^64), then one step
//   step:      state = state * 6364136223846793005 + 1442695040888963407
//   output:    x = ((old >> 18) ^ old) >> 27 (low 32 bits), rotated right by
//              old >> 59, where old is the state before the step
//   next():    output / 2^32, so 0 <= r < 1
class CodecRandom {
public:
    CodecRandom() { reset(); }

    void reset();
    void seed(std::uint32_t seed);
    // The next value r, 0 <= r < 1.
    double next();
    // The next value scaled to 0 <= k < n: the whole part of next() * n.
    int nextBelow(int n) { return static_cast<int>(next() * n); }

private:
    std::uint32_t step();

    std::uint64_t m_state = 0;
};

// The seed of the generator for a key: the key's character codes, each
// shifted left by two running shift counts (advanced by the seed constants
// after every character), XORed together.
std::uint32_t fnCodecSeed(const QString& key);

// Decodes encoded text. Characters outside the alphabet (line ends, tabs,
// anything beyond ASCII) are dropped without using a generator value.
QString fnDecodeText(const QString& text);

// The inverse of fnDecodeText for text made only of alphabet characters:
// fnDecodeText(encodeText(t)) == t. Characters outside the alphabet throw
// std::invalid_argument; callers check their values first.
QString encodeText(const QString& plain);

} // namespace knit
