// Reading pasted texts of 10 MB: whatever a clipboard holds, the reader walks
// it once, so each shape answers in a small fraction of a second.
#include "kelvar_dsp/presets/preset_document.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>

namespace kelvar_dsp::presets {
namespace {

constexpr std::size_t kTextBytes = 10 * 1024 * 1024;
constexpr std::string_view kHeader = "tavlin-preset v1";

std::string text_of_lines(const std::string& (*line)(std::size_t)) {
    std::string text = header_line(kHeader);
    // Lines are appended until the text reaches at least kTextBytes, so it ends slightly over 10
    // MB.
    for (std::size_t n = 0; text.size() < kTextBytes; ++n) {
        text += line(n);
    }
    return text;
}

enum class Shape { UniqueKeys, OneKeyRepeated, Comments, OneBlankLine, OneLongValue };

std::string pasted_text(Shape shape) {
    // The lambdas capture nothing, so they convert to the function pointer text_of_lines takes.
    // The static string lets them return a reference that stays valid until the next call.
    static std::string line;
    switch (shape) {
    case Shape::UniqueKeys:
        return text_of_lines([](std::size_t n) -> const std::string& {
            line = "key" + std::to_string(n) + " = 0.5\n";
            return line;
        });
    case Shape::OneKeyRepeated:
        return text_of_lines([](std::size_t) -> const std::string& {
            static const std::string repeated = "upper1 = 8\r\n";
            return repeated;
        });
    case Shape::Comments:
        return text_of_lines([](std::size_t) -> const std::string& {
            static const std::string comment = "  # upper1 = 8 = 9 \u3000\n\n";
            return comment;
        });
    case Shape::OneBlankLine:
        // One line of spaces ends in a non-ASCII space and a setting, so all the work falls on
        // trimming and searching a single huge line.
        return header_line(kHeader) + std::string(kTextBytes, ' ') + "\u2003x = 1";
    case Shape::OneLongValue:
        // A single value about 10 MB long, which the loop reads back through get_float("click").
        return header_line(kHeader) + "click = 0." + std::string(kTextBytes, '5') + "\n";
    }
    return {};
}

void BM_ParsePastedText(benchmark::State& state) {
    const std::string text = pasted_text(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        const auto fields = parse_preset_text(text, kHeader);
        float click = 0.0f;
        if (fields.ok()) {
            const auto value = fields.value().get_float("click");
            click = value.ok() ? value.value() : 0.0f;
        }
        benchmark::DoNotOptimize(click);
        benchmark::DoNotOptimize(fields.ok());
    }
    // Throughput is counted as the whole text once per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// DenseRange(0, 4) runs one case per Shape, in enum order.
BENCHMARK(BM_ParsePastedText)->ArgName("shape")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvar_dsp::presets
