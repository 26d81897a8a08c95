/*
 * Implements both directions of the settings text codec. Each pass builds a generator reset to a
 * fixed state and seeded from the key, then draws one value per alphabet character, so encoding
 * and decoding stay in step only when they see the same alphabet characters in the same order.
 */
#include "SettingsCodec.h"

#include <stdexcept>

namespace knit {

namespace {

constexpr std::uint64_t StartState = 0x853C49E6748FEA9BULL;
constexpr std::uint64_t SeedMixer = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;

// The generator prepared for one encoding or decoding pass.
CodecRandom keyedGenerator()
{
    CodecRandom random;
    random.reset();
    // Seeding anew for every pass makes each call start the same sequence, whatever earlier calls
    // drew.
    random.seed(fnCodecSeed(QString::fromLatin1(codec::Key)));
    return random;
}

} // namespace

void CodecRandom::reset()
{
    m_state = StartState;
}

void CodecRandom::seed(std::uint32_t seed)
{
    m_state ^= static_cast<std::uint64_t>(seed) * SeedMixer;
    step();
}

std::uint32_t CodecRandom::step()
{
    const std::uint64_t old = m_state;
    m_state = old * Multiplier + Increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<unsigned>(old >> 59);
    // The "& 31" keeps the left shift within 0 to 31: with rotation 0 both shifts are 0 and the
    // value is returned unchanged instead of shifting by 32.
    return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

double CodecRandom::next()
{
    // 2^-32 is exact in a double, and so is every product with a small
    // alphabet size, so the whole part taken by nextBelow is exact too.
    return static_cast<double>(step()) / 4294967296.0;
}

std::uint32_t fnCodecSeed(const QString& key)
{
    std::uint32_t seed = 0;
    int s = 0;
    int t = 0;
    for (const QChar ch : key) {
        // Only the low 8 bits of each character count.
        const std::uint32_t a = ch.unicode() & 0xFFu;
        seed ^= (a << s) ^ (a << t);
        // Example: the first shift count runs 0, 5, 10, 15, 20, then 25 % 24 = 1; the second runs
        // 0, 7, 14, then 21 % 19 = 2.
        s = (s + codec::FirstStep) % codec::FirstModulus;
        t = (t + codec::SecondStep) % codec::SecondModulus;
    }
    return seed;
}

QString fnDecodeText(const QString& text)
{
    CodecRandom random = keyedGenerator();
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const int c = ch.unicode();
        // A skipped character draws no value, so line ends in the file do not shift later
        // characters.
        if (!codec::inAlphabet(c))
            continue;
        int v = c - random.nextBelow(codec::AlphabetSize);
        // Example: code 120 with a draw of 10 encodes to 35; decoding gives 35 - 10 = 25, below
        // 32, so 25 + 95 = 120.
        if (v < codec::AlphabetLow)
            v += codec::AlphabetSize;
        result.append(QChar(v));
    }
    return result;
}

QString encodeText(const QString& plain)
{
    CodecRandom random = keyedGenerator();
    QString result;
    result.reserve(plain.size());
    for (const QChar ch : plain) {
        const int v = ch.unicode();
        if (!codec::inAlphabet(v))
            throw std::invalid_argument("encodeText: character outside the codec alphabet");
        int c = v + random.nextBelow(codec::AlphabetSize);
        // Example: 120 + 10 = 130 is at least 127, so it wraps to 130 - 95 = 35.
        if (c >= codec::AlphabetLow + codec::AlphabetSize)
            c -= codec::AlphabetSize;
        result.append(QChar(c));
    }
    return result;
}

} // namespace knit
