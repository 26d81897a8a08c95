/*
 * Matches a value against a LIKE pattern in two stages: parse turns the pattern into elements
 * whose characters are case-folded, and matchAll walks the value's code points against them, going
 * back to the last Any on a mismatch. likeMatches tries the value as given, then once more without
 * its trailing blanks.
 */
#include "LikePattern.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace knit::db {

namespace {

char32_t folded(char32_t c) { return QChar::toCaseFolded(c); }

// One element of a pattern.
struct Element {
    enum class Kind { Literal, One, Any, Set } kind;
    char32_t literal = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set: inclusive, case-folded
    bool negated = false;

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Kind::Literal: return folded(c) == literal;
        case Kind::One: return true;
        // Any is never asked to match one character, because matchAll steps over it and keeps its
        // place for going back.
        case Kind::Any: return false;
        case Kind::Set: {
            const char32_t f = folded(c);
            bool in = false;
            for (const auto& [low, high] : ranges)
                in = in || (f >= low && f <= high);
            // A negated set flips the outcome, so "[^a-c]" matches 'D', since it folds to 'd',
            // which is outside a..c.
            return in != negated;
        }
        }
        return false;
    }
};

std::vector<char32_t> codePoints(QStringView text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        out.push_back(c);
    return out;
}

// The pattern's elements; nothing for a pattern that can match nothing.
std::optional<std::vector<Element>> parse(QStringView pattern, QChar escape)
{
    const std::vector<char32_t> p = codePoints(pattern);
    // A null escape becomes a value above every code point, so no pattern character ever equals
    // it.
    const char32_t esc = escape.isNull() ? char32_t(0xFFFFFFFF) : char32_t(escape.unicode());
    std::vector<Element> elements;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == esc) {
            // An escape as the pattern's last character has nothing to make plain, so the pattern
            // matches nothing.
            if (++i >= p.size())
                return std::nullopt;
            elements.push_back({Element::Kind::Literal, folded(p[i]), {}, false});
        } else if (c == U'%') {
            // A run such as "%%%" collapses to one Any, since the elements would match the same
            // either way.
            if (elements.empty() || elements.back().kind != Element::Kind::Any)
                elements.push_back({Element::Kind::Any, 0, {}, false});
        } else if (c == U'_') {
            elements.push_back({Element::Kind::One, 0, {}, false});
        } else if (c == U'[') {
            Element set{Element::Kind::Set, 0, {}, false};
            size_t j = i + 1;
            if (j < p.size() && p[j] == U'^') {
                set.negated = true;
                ++j;
            }
            bool closed = false;
            bool first = true;
            for (; j < p.size(); ++j) {
                // A ']' right after '[' or '[^' is a member, not the end: "[]a]" holds ']' and
                // 'a'.
                if (p[j] == U']' && !first) {
                    closed = true;
                    break;
                }
                first = false;
                char32_t low = p[j];
                if (low == esc && j + 1 < p.size())
                    low = p[++j];
                char32_t high = low;
                // A '-' just before ']' is a plain member: "[a-]" holds 'a' and '-'.
                if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
                    high = p[j + 2];
                    j += 2;
                }
                set.ranges.emplace_back(folded(low), folded(high));
            }
            if (!closed)
                return std::nullopt;
            elements.push_back(std::move(set));
            // j rests on the closing ']', and the loop's ++i moves past it.
            i = j;
        } else {
            elements.push_back({Element::Kind::Literal, folded(c), {}, false});
        }
    }
    return elements;
}

// Every element matches one character except Any, which takes any run: the
// usual scan that goes back to the last Any on a mismatch.
bool matchAll(const std::vector<char32_t>& value, const std::vector<Element>& elements)
{
    size_t v = 0, e = 0;
    size_t starE = SIZE_MAX, starV = 0;
    while (v < value.size()) {
        if (e < elements.size() && elements[e].kind == Element::Kind::Any) {
            starE = e++;
            starV = v;
        } else if (e < elements.size() && elements[e].matches(value[v])) {
            ++e;
            ++v;
        } else if (starE != SIZE_MAX) {
            // Going back lets the last Any take one character more, then the elements after it are
            // tried again from there.
            e = starE + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Trailing Any elements match the empty rest of the value.
    while (e < elements.size() && elements[e].kind == Element::Kind::Any)
        ++e;
    return e == elements.size();
}

} // namespace

bool likeMatches(QStringView value, QStringView pattern, QChar escape)
{
    const std::optional<std::vector<Element>> elements = parse(pattern, escape);
    if (!elements)
        return false;
    std::vector<char32_t> v = codePoints(value);
    if (matchAll(v, *elements))
        return true;
    // Only a value ending in blanks gets the second try: "ab  " fails against "ab" at first, then
    // matches as "ab".
    if (v.empty() || v.back() != U' ')
        return false;
    while (!v.empty() && v.back() == U' ')
        v.pop_back();
    return matchAll(v, *elements);
}

} // namespace knit::db
