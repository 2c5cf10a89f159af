// Laying out an HTML document of 8 to 64 KB: parsing it and drawing it into
// a 400-pixel-wide window (every line is laid out, the visible ones drawn),
// against the plain wrapped-text drawer given the same characters without
// their markup, in the same run. Time per kilobyte should stay flat as the
// size grows (the complexity fit reports it as O(N)).
//
// Beside it, a centred run of 8,000 to 64,000 ideographs with no blank (a
// break point between every two) drawn into the same window, against the same
// run left-aligned: a centred line's start looks ahead along the line, and
// that look-ahead must not grow with the rest of the run.
#include "bench/bench_timing.h"
#include "fixtures/font_writers.h"
#include "text/html_document.h"
#include "text/unicode_font.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Ideographs U+4E00.. given glyphs 11 wide (advance 12) beside the test face.
constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr int32_t kIdeographCount = 64;

std::string faceWithIdeographs()
{
    fixture::UnicodeFontWriter writer;
    writer.addTestFace();
    for (int32_t i = 0; i < kIdeographCount; ++i) {
        fixture::UnicodeFontWriter::Glyph glyph;
        glyph.width = 11;
        glyph.height = 11;
        glyph.yOffset = 2;
        for (int32_t row = 0; row < glyph.height; ++row) {
            std::string bits(size_t(glyph.width), '.');
            for (int32_t column = 0; column < glyph.width; ++column) {
                if ((row * 3 + column * 5 + i) % 4 == 0)
                    bits[size_t(column)] = '#';
            }
            glyph.rows.push_back(bits);
        }
        writer.setGlyph(char16_t(kFirstIdeograph + i), glyph);
    }
    return writer.bytes();
}

struct Fonts {
    Fonts()
    {
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            installUnicodeFont(font, reinterpret_cast<const uint8_t*>(face.data()), face.size());
    }
    std::string face = faceWithIdeographs();
};

// A document like the server's mail, book and help pages: paragraphs of
// words with bold, italic, coloured and linked stretches and line breaks.
void makeDocument(size_t bytes, std::u16string& markup, std::u16string& plain)
{
    static const char16_t* const kWords[] = { u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"lazy",
        u"dogs", u"while", u"seven", u"wizards", u"quietly", u"box" };
    markup = u"<BODY TEXT=#FFFFFF LEFTMARGIN=4>";
    plain.clear();
    size_t word = 0;
    while (markup.size() * sizeof(char16_t) < bytes) {
        markup += u"<P>";
        for (int i = 0; i < 40; ++i, ++word) {
            const char16_t* text = kWords[word % (sizeof kWords / sizeof kWords[0])];
            switch (word % 17) {
            case 3:
                markup += u"<B>" + std::u16string(text) + u"</B> ";
                break;
            case 7:
                markup += u"<A HREF=\"http://example.net/\">" + std::u16string(text) + u"</A> ";
                break;
            case 11:
                markup += u"<BASEFONT COLOR=#FFFF00>" + std::u16string(text) + u" ";
                break;
            case 13:
                markup += u"<I>" + std::u16string(text) + u"</I><BR>";
                break;
            default:
                markup += std::u16string(text) + u" ";
            }
            plain += std::u16string(text) + u" ";
        }
        markup += u"</P>";
        plain += u"\n";
    }
}

void BM_HtmlLayout(benchmark::State& state)
{
    static Fonts fonts;
    const size_t bytes = size_t(state.range(0));
    std::u16string markup;
    std::u16string plain;
    makeDocument(bytes, markup, plain);
    constexpr int32_t kWidth = 400;
    constexpr int32_t kHeight = 300;
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    const TextSurface surface { pixels.data(), kWidth, kWidth, kHeight };
    Clock::duration htmlTime {};
    Clock::duration plainTime {};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        HtmlDocument document(markup, 0, 0x7FFF);
        benchmark::DoNotOptimize(document.draw(pixels.data(), kWidth, kHeight, nullptr, 0, -1, -1, true));
        Clock::time_point middle = Clock::now();
        drawUnicodeTextWrapped(surface, kWidth - 4, plain.c_str(), 4, 0, 0x7FFF, wholeSurface(surface), false);
        benchmark::DoNotOptimize(pixels.data());
        Clock::time_point end = Clock::now();
        htmlTime += middle - start;
        plainTime += end - middle;
    }
    const double iterations = double(state.iterations());
    const double kilobytes = double(markup.size() * sizeof(char16_t)) / 1024.0;
    state.counters["us_per_KB"] = elapsedNanoseconds(htmlTime) / iterations / 1000.0 / kilobytes;
    state.counters["plain_us"] = elapsedNanoseconds(plainTime) / iterations / 1000.0;
    state.counters["ratio"]
        = elapsedNanoseconds(plainTime) > 0 ? elapsedNanoseconds(htmlTime) / elapsedNanoseconds(plainTime) : 0;
    state.SetComplexityN(int64_t(bytes));
}

void BM_HtmlCentredIdeographs(benchmark::State& state)
{
    static Fonts fonts;
    const size_t units = size_t(state.range(0));
    std::u16string text;
    for (size_t i = 0; i < units; ++i)
        text += char16_t(kFirstIdeograph + i % kIdeographCount);
    HtmlDocument centred(u"<CENTER>" + text, 0, 0x7FFF);
    HtmlDocument left(text, 0, 0x7FFF);
    constexpr int32_t kWidth = 400;
    constexpr int32_t kHeight = 300;
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    Clock::duration centredTime {};
    Clock::duration leftTime {};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(centred.draw(pixels.data(), kWidth, kHeight, nullptr, 0, -1, -1, true));
        Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(left.draw(pixels.data(), kWidth, kHeight, nullptr, 0, -1, -1, true));
        Clock::time_point end = Clock::now();
        centredTime += middle - start;
        leftTime += end - middle;
    }
    const double iterations = double(state.iterations());
    state.counters["centred_ms"] = elapsedNanoseconds(centredTime) / iterations / 1e6;
    state.counters["left_ms"] = elapsedNanoseconds(leftTime) / iterations / 1e6;
    state.counters["ratio"]
        = elapsedNanoseconds(leftTime) > 0 ? elapsedNanoseconds(centredTime) / elapsedNanoseconds(leftTime) : 0;
    state.SetComplexityN(int64_t(units));
}

// A page of titles none of which ends, as a hostile server may send it: the
// head's scan grows with the page, not with its square.
void BM_HtmlUnclosedTitles(benchmark::State& state)
{
    std::u16string markup;
    for (int64_t i = 0; i < state.range(0); ++i)
        markup += u"<TITLE>";
    for (auto _ : state) {
        HtmlDocument document(markup, 0, 0x7FFF);
        benchmark::DoNotOptimize(document.title);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_HtmlUnclosedTitles)
    ->RangeMultiplier(4)
    ->Range(4 << 10, 64 << 10)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_HtmlLayout)->RangeMultiplier(2)->Range(8 << 10, 64 << 10)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_HtmlCentredIdeographs)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
