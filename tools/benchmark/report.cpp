// The benchmark's report, printed and written from the same figures: the table for people, the
// JSON file for machines. It reports; it does not judge.
#include "tools/benchmark/report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// kiB in a MiB.
constexpr double kKibPerMib = 1024.0;
// Width of the measure column of the table, and the indent of a measure under its heading.
constexpr int kLabelWidth = 44;
// Rows print this indent as two literal spaces in their format strings and pad the label to 44 - 2
// = 42, so figures start in the same column as under headings padded to the full 44. The constant
// and those literals have to change together.
constexpr int kRowIndent = 2;
// Shares are shown in per cent.
constexpr double kPercent = 100.0;

} // namespace

// The first line naming the model.
std::string ProcessorName()
{
    // When the file cannot be opened, the first getline fails, the loop is skipped and the
    // fallback text is returned.
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that does not scan the rest.
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            // Skips the colon and the space after it: in "model name\t: X" the colon is at 11 and
            // the name starts at 13. The size check keeps substr from throwing on a line that ends
            // at its colon (size 12, start 13); such a line is passed over and the search goes on.
            if (colon != std::string::npos && colon + 2 <= line.size()) {
                return line.substr(colon + 2);
            }
        }
    }
    return "unknown processor";
}

// The first figure of /proc/loadavg.
double LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double oneMinute = 0.0;
    loadavg >> oneMinute;
    // The stream is false when the file did not open or did not begin with a number, and both
    // cases give 0.0.
    return loadavg ? oneMinute : 0.0;
}

namespace {

// One table row of median and 90th percentile per program; "-" where a figure does not apply (a
// composite's figure, for a program that does not composite).
void PrintSpreadRow(const char* label, const std::vector<ProgramFigures>& all, Spread ProgramFigures::*field,
                    bool compositeOnly = false)
{
    // The * takes the column width from the argument list. A label longer than 42 characters is
    // not cut; it pushes its row's figures to the right.
    std::printf("  %-*s", kLabelWidth - kRowIndent, label);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The member pointer picks which Spread to print, so one function serves every measure
        // that has a median and a 90th percentile.
        const Spread& spread = all[i].*field;
        // The dashes keep the widths of the numbers they replace, so the columns of the programs
        // after this one stay aligned. Without this test the row would show the zeros of a figure
        // that was never filled in.
        if (compositeOnly && !all[i].composites) {
            std::printf(" %10s %10s", "-", "-");
        } else {
            std::printf(" %10.3f %10.3f", spread.median, spread.p90);
        }
    }
    std::printf("\n");
}

// One table row of a single figure per program.
void PrintValueRow(const char* label, const std::vector<double>& values, const char* format)
{
    std::printf("  %-*s", kLabelWidth - kRowIndent, label);
    for (const double value : values) {
        char text[32];
        // The number is formatted first and aligned afterwards, so callers choose the decimals
        // without touching the layout. The format must consume exactly one double. The 21 below is
        // a median and p90 pair with the space between them, 10 + 1 + 10, which puts the value
        // under its program's name.
        std::snprintf(text, sizeof(text), format, value);
        std::printf(" %21s", text);
    }
    std::printf("\n");
}

// One row of a ratio per program, times scale.
void PrintRatioRow(const char* label, const std::vector<ProgramFigures>& all, double ProgramFigures::*field,
                   double scale, const char* format)
{
    std::vector<double> values;
    for (const ProgramFigures& figures : all) {
        // The scale turns a fraction into the unit the label names: a share of 0.25 times 100
        // prints as 25.00, while plain ratios pass 1.0.
        values.push_back(figures.*field * scale);
    }
    PrintValueRow(label, values, format);
}

// One row of the fast path's section: median, 90th percentile.
void PrintFastRow(const char* label, const Spread& spread)
{
    // Unlike PrintSpreadRow this prints one pair only, for sections without a column per program.
    // A label that begins with two spaces of its own reads as a part of the frame above it.
    std::printf("  %-*s %10.3f %10.3f\n", kLabelWidth - kRowIndent, label, spread.median, spread.p90);
}

// The fast path's section: flyscape against voxelscape in one window.
void PrintFastPath(const FastPathFigures& fast)
{
    std::printf("\nflyscape's fast path, %d positions each run three ways interleaved; the free view %d x %d at\n"
                "distance %.0f with level of detail on %d thread%s\n",
                fast.frames, fast.freeWidth, fast.freeHeight, static_cast<double>(fast.freeDistance), fast.threads,
                fast.threads == 1 ? "" : "s");
    std::printf("%-*s %10s %10s\n", kLabelWidth, "milliseconds unless noted", "median", "p90");
    PrintFastRow("voxelscape's whole frame (640 x 480)", fast.voxelscapeFrame);
    PrintFastRow("flyscape's classic frame, the same picture", fast.classicFrame);
    PrintFastRow("  its fill in memory", fast.classicFill);
    PrintFastRow("  its show, finished", fast.classicShow);
    PrintFastRow("flyscape's free frame (1280 x 720)", fast.freeFrame);
    PrintFastRow("  its fill in memory", fast.freeFill);
    PrintFastRow("  its show, finished", fast.freeShow);
    // A ratio is a single figure, already reduced to one number per lap, so it fills the median
    // column and leaves p90 blank.
    std::printf("  %-*s %10.2f\n", kLabelWidth - kRowIndent, "voxelscape / classic, whole frame (x)", fast.voxelscapeOverClassic);
    std::printf("  %-*s %10.2f\n", kLabelWidth - kRowIndent, "free / classic, whole frame (x)", fast.freeOverClassic);
    std::printf("  %-*s %10.1f\n", kLabelWidth - kRowIndent, "peak resident memory (MiB)",
                static_cast<double>(fast.peakResidentKib) / kKibPerMib);
}

// The free view against the reference: per window size and distance, each flyer's frame and its
// parts, and the paired ratio.
void PrintVersus(const std::vector<VersusFigures>& all)
{
    // The heading below reads all.front(), which is undefined on an empty vector, so this return
    // has to come first. It also lets PrintReport call without a test of its own.
    if (all.empty()) {
        return;
    }
    // Positions, threads and columns come from the first window size and stand for all of them in
    // this heading; JsonVersus writes threads and lanes for each size.
    std::printf("\nflyscape's free view against the reference renderer (one thread, a ray per column, no level of\n"
                "detail, shown as one streaming-texture quad), %d positions, the two in turn at each distance;\n"
                "the free view on %d thread%s, %d columns side by side\n",
                all.front().frames, all.front().threads, all.front().threads == 1 ? "" : "s", all.front().lanes);
    std::printf("%-*s %10s %10s\n", kLabelWidth, "milliseconds unless noted", "median", "p90");
    for (const VersusFigures& versus : all) {
        // The same index d selects the distance and its entry in every per-distance array of the
        // figures, so those arrays follow the order of kVersusDistances.
        for (int d = 0; d < kVersusDistanceCount; ++d) {
            std::printf("%d x %d, distance %.0f\n", versus.width, versus.height,
                        static_cast<double>(kVersusDistances[d]));
            PrintFastRow("free view, whole frame", versus.freeFrame[d]);
            PrintFastRow("  its fill", versus.freeFill[d]);
            PrintFastRow("  its show", versus.freeShow[d]);
            PrintFastRow("  its present", versus.freePresent[d]);
            PrintFastRow("reference, whole frame", versus.referenceFrame[d]);
            PrintFastRow("  its fill", versus.referenceFill[d]);
            PrintFastRow("  its show", versus.referenceShow[d]);
            PrintFastRow("  its present", versus.referencePresent[d]);
            std::printf("  %-*s %10.3f\n", kLabelWidth - kRowIndent, "free view / reference, whole frame (x)",
                        versus.freeOverReference[d]);
        }
    }
    // A second pass over the sizes, because the ways of showing a frame are kept once per window
    // size and not per distance.
    for (const VersusFigures& versus : all) {
        std::printf("showing a %d x %d frame in memory and presenting it, each way in turn\n", versus.width,
                    versus.height);
        for (int way = 0; way < kShowWays; ++way) {
            // The index way pairs a name with its figure, so kShowWayNames and the show array must
            // keep the same order. The table uses the label; JsonVersus uses the key.
            PrintFastRow(kShowWayNames[way].label, versus.show[way]);
        }
    }
}

// The programs' table: one column pair (median, p90) per program.
void PrintProgramTable(const std::vector<const ProgramDescription*>& programs, const std::vector<ProgramFigures>& all)
{
    // The empty label pads past the measure column so that the names stand over their figures.
    // Names come from programs and figures from all, matched by position only, so both lists must
    // have the same order and length.
    std::printf("%-*s", kLabelWidth, "");
    for (const ProgramDescription* program : programs) {
        std::printf(" %21s", program->name);
    }
    std::printf("\n%-*s", kLabelWidth, "milliseconds unless noted");
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::printf(" %10s %10s", "median", "p90");
    }
    std::printf("\nstart-up\n");
    PrintSpreadRow("reading both maps into the grids", all, &ProgramFigures::mapReading);
    PrintSpreadRow("setting up the scene, maps included", all, &ProgramFigures::sceneSetUp);
    // Figures that are not a Spread are gathered into this one vector for PrintValueRow. It is
    // reused further down and has to be cleared before each refill, or a row would also print the
    // values of the row before.
    std::vector<double> values;
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.startupTotal);
    }
    PrintValueRow("total without the question (one run)", values, "%.1f");
    std::printf("per frame\n");
    PrintSpreadRow("renderer's own CPU time (counting sink)", all, &ProgramFigures::rendererCpu);
    PrintSpreadRow("issuing the drawing calls", all, &ProgramFigures::issue);
    PrintSpreadRow("until OpenGL has finished them", all, &ProgramFigures::glWork);
    // The final true asks for dashes for programs that do not composite; it is the one row here
    // that needs them.
    PrintSpreadRow("capture and composite", all, &ProgramFigures::composite, true);
    PrintSpreadRow("buffer swap", all, &ProgramFigures::swap);
    PrintSpreadRow("whole frame, split by glFinish", all, &ProgramFigures::frameSplit);
    PrintSpreadRow("whole frame as the program runs it", all, &ProgramFigures::frame);
    PrintSpreadRow("its CPU time, whole process", all, &ProgramFigures::frameCpu);
    values.clear();
    for (const ProgramFigures& figures : all) {
        values.push_back(figures.framesPerSecond);
    }
    PrintValueRow("frames per second (plain frames)", values, "%.1f");
    values.clear();
    for (const ProgramFigures& figures : all) {
        // Only the median is shown here; the 90th percentile and the maximum go to the JSON file.
        values.push_back(figures.points.median);
    }
    PrintValueRow("points plotted per frame (median)", values, "%.0f");
    std::printf("batched bound: the renderer in full, its points from one vertex array in one call\n");
    PrintSpreadRow("real point calls, issued and finished", all, &ProgramFigures::pointsDraw);
    PrintSpreadRow("recorded, one glDrawArrays, finished", all, &ProgramFigures::batchedDraw);
    PrintSpreadRow("whole frame with the one call", all, &ProgramFigures::batchedFrame);
    // The answer is a word and PrintValueRow takes numbers, so the row is laid out by hand with
    // the same label padding and 21-character cells.
    std::printf("  %-*s", kLabelWidth - kRowIndent, "batched picture equals the real one");
    for (const ProgramFigures& figures : all) {
        std::printf(" %21s", figures.batchedSamePicture ? "yes" : "no");
    }
    // The leading line break ends the yes/no row above, which prints none itself.
    std::printf("\nratios of interleaved pairs, median over the flight positions\n");
    PrintRatioRow("real / batched, drawing the points (x)", all, &ProgramFigures::pointsDrawRatio, 1.0, "%.2f");
    PrintRatioRow("real / batched, whole frame (x)", all, &ProgramFigures::wholeFrameRatio, 1.0, "%.2f");
    PrintRatioRow("split / plain, whole frame (x)", all, &ProgramFigures::splitOverPlain, 1.0, "%.2f");
    PrintRatioRow("own code share of the process CPU (%)", all, &ProgramFigures::ownCodeShare, kPercent, "%.2f");
    values.clear();
    for (const ProgramFigures& figures : all) {
        values.push_back(static_cast<double>(figures.peakResidentKib) / kKibPerMib);
    }
    PrintValueRow("peak resident memory (MiB)", values, "%.1f");
}

// A JSON string literal (the texts here need only quotes and backslashes escaped).
std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // The backslash goes in before the character it escapes, so a"b becomes "a\"b". Everything
        // else is copied as it is, including the bytes of UTF-8 letters, which can never equal
        // these two characters.
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// {"median": m, "p90": p}
std::string JsonSpread(const Spread& spread)
{
    char text[96];
    // Four decimals of a millisecond resolve a tenth of a microsecond: 1.23456 is written as
    // 1.2346. The fixed text takes 21 characters, leaving 74 for the two numbers and one for the
    // terminator; snprintf would cut a longer text and not run past the buffer.
    std::snprintf(text, sizeof(text), "{\"median\": %.4f, \"p90\": %.4f}", spread.median, spread.p90);
    return text;
}

// A JSON number with enough digits for these figures.
std::string JsonNumber(double value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.4f", value);
    return text;
}

// The fast path's figures as a JSON object.
std::string JsonFastPath(const FastPathFigures& f)
{
    // Counts go through std::to_string and stay whole numbers, while measured values get
    // JsonNumber's four decimals. The line breaks and spaces inside the literals only lay the file
    // out for reading.
    return "{\"free_width\": " + std::to_string(f.freeWidth) + ", \"free_height\": " + std::to_string(f.freeHeight) +
           ", \"free_distance\": " + JsonNumber(f.freeDistance) + ", \"threads\": " + std::to_string(f.threads) +
           ",\n    \"voxelscape_frame\": " + JsonSpread(f.voxelscapeFrame) + ", \"classic_frame\": " +
           JsonSpread(f.classicFrame) + ", \"classic_fill\": " + JsonSpread(f.classicFill) + ", \"classic_show\": " +
           JsonSpread(f.classicShow) + ",\n    \"free_frame\": " + JsonSpread(f.freeFrame) + ", \"free_fill\": " +
           JsonSpread(f.freeFill) + ", \"free_show\": " + JsonSpread(f.freeShow) +
           ",\n    \"voxelscape_over_classic\": " + JsonNumber(f.voxelscapeOverClassic) + ", \"free_over_classic\": " +
           JsonNumber(f.freeOverClassic) + ", \"peak_resident_kib\": " + std::to_string(f.peakResidentKib) + "}";
}

// The free view against the reference as a JSON array, one object per window size.
std::string JsonVersus(const std::vector<VersusFigures>& all)
{
    std::string json = "[";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const VersusFigures& v = all[i];
        // The comma is written before every object but the first, since JSON allows none after the
        // last; an empty list comes out as []. The std::string around the choice is needed because
        // two plain character pointers cannot be added.
        json += std::string(i == 0 ? "" : ",") + "\n    {\"width\": " + std::to_string(v.width) + ", \"height\": " +
                std::to_string(v.height) + ", \"threads\": " + std::to_string(v.threads) + ", \"lanes\": " +
                std::to_string(v.lanes) + ", \"distances\": [";
        for (int d = 0; d < kVersusDistanceCount; ++d) {
            json += std::string(d == 0 ? "" : ",") + "\n      {\"distance\": " + JsonNumber(kVersusDistances[d]) +
                    ", \"free_frame\": " + JsonSpread(v.freeFrame[d]) + ", \"free_fill\": " + JsonSpread(v.freeFill[d]) +
                    ", \"free_show\": " + JsonSpread(v.freeShow[d]) + ", \"free_present\": " +
                    JsonSpread(v.freePresent[d]) + ",\n       \"reference_frame\": " + JsonSpread(v.referenceFrame[d]) +
                    ", \"reference_fill\": " + JsonSpread(v.referenceFill[d]) + ", \"reference_show\": " +
                    JsonSpread(v.referenceShow[d]) + ", \"reference_present\": " + JsonSpread(v.referencePresent[d]) +
                    ", \"free_over_reference\": " + JsonNumber(v.freeOverReference[d]) + "}";
        }
        json += "],\n     \"show\": {";
        for (int way = 0; way < kShowWays; ++way) {
            // The key is put between quotes without passing through JsonString, so the names in
            // kShowWayNames must hold no quote or backslash.
            json += std::string(way == 0 ? "" : ", ") + "\"" + kShowWayNames[way].key + "\": " + JsonSpread(v.show[way]);
        }
        json += "}}";
    }
    return json + "]";
}

} // namespace

// The machine, the programs' table, the fast path's section.
void PrintReport(const BenchmarkReport& report)
{
    const std::vector<ProgramFigures>& all = report.figures;
    const FastPathFigures& fast = report.fastPath;
    const MachineLoad& load = report.load;
    const unsigned cpus = static_cast<unsigned>(ProcessorCount());
    // With no programs in the report, the heading falls back to the fast path's figures for the
    // positions, the window and the renderer. Otherwise the first program speaks for all, and
    // testing for emptiness is what makes front() valid.
    const int frames = all.empty() ? fast.frames : all.front().frames;
    const bool offscreen = all.empty() ? fast.offscreen : all.front().offscreen;
    const char* renderer = all.empty() ? fast.renderer : all.front().renderer;
    std::printf("gorsk-benchmark: %d flight positions, each frame run several ways interleaved, %s; %s; %u CPUs (%s)\n",
                frames, offscreen ? "off-screen window" : "real window", renderer, cpus, report.processor.c_str());
    std::printf("load average (1 min): %.2f at the start, %.2f at the end\n", load.start, load.end);
    // The higher of the two readings decides, and it has to be strictly above the count: with 8
    // CPUs a load of 8.00 passes and 8.01 warns.
    if (std::max(load.start, load.end) > static_cast<double>(cpus)) {
        std::printf("warning: the load average exceeded the %u CPUs: times on the wall include waiting for the\n"
                    "         processor; the ratios of interleaved pairs hold better than the times\n",
                    cpus);
    }
    // Each section is printed only when it has figures, so a run of the programs alone or of the
    // fast path alone still gives a complete report.
    if (!all.empty()) {
        PrintProgramTable(report.programs, all);
    }
    if (fast.measured) {
        PrintFastPath(fast);
    }
    PrintVersus(report.versus);
}

// The machine, every figure of every program, the fast path's.
bool WriteJsonReport(const BenchmarkReport& report, const std::string& path)
{
    const std::vector<ProgramFigures>& all = report.figures;
    const FastPathFigures& fast = report.fastPath;
    const MachineLoad& load = report.load;
    // A path that cannot be opened is not handled here: the stream enters its failed state, the
    // writes below do nothing, and the return value at the end reports it.
    std::ofstream json(path);
    const char* renderer = all.empty() ? fast.renderer : all.front().renderer;
    const bool offscreen = all.empty() ? fast.offscreen : all.front().offscreen;
    json << "{\n  \"units\": \"milliseconds unless named otherwise\",\n";
    json << "  \"machine\": {\"processor\": " << JsonString(report.processor)
         << ", \"cpus\": " << static_cast<unsigned>(ProcessorCount()) << ", \"opengl\": " << JsonString(renderer)
         << ", \"window\": " << JsonString(offscreen ? "off-screen" : "real")
         << ", \"load_average_start\": " << JsonNumber(load.start) << ", \"load_average_end\": "
         << JsonNumber(load.end) << "},\n";
    // These two come from the settings and not from a program's figures, so they are right even
    // when the list of programs is empty.
    json << "  \"frames_per_lap\": " << report.settings.frames << ",\n  \"startup_repeats\": "
         << report.settings.repeats << ",\n";
    // An unmeasured fast path becomes null, which a reader of the file can tell apart from
    // measured zeros.
    json << "  \"fast_path\": " << (fast.measured ? JsonFastPath(fast) : std::string("null")) << ",\n";
    json << "  \"versus_reference\": " << JsonVersus(report.versus) << ",\n";
    json << "  \"programs\": {\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ProgramFigures& f = all[i];
        // The name is the object's key, found by the same position as the figures, so
        // report.programs needs an entry for each entry of report.figures.
        json << "    " << JsonString(report.programs[i]->name) << ": {\n";
        json << "      \"startup\": {\"map_reading\": " << JsonSpread(f.mapReading)
             << ", \"scene_set_up\": " << JsonSpread(f.sceneSetUp)
             << ", \"total_without_question\": " << JsonNumber(f.startupTotal) << "},\n";
        // The composite figure is null where the table shows dashes, so the key is present for
        // every program.
        json << "      \"frame\": {\"renderer_cpu\": " << JsonSpread(f.rendererCpu)
             << ", \"issue\": " << JsonSpread(f.issue) << ", \"opengl_finish\": " << JsonSpread(f.glWork)
             << ", \"capture_composite\": " << (f.composites ? JsonSpread(f.composite) : "null")
             << ", \"swap\": " << JsonSpread(f.swap) << ", \"whole_split\": " << JsonSpread(f.frameSplit)
             << ", \"whole\": " << JsonSpread(f.frame) << ", \"whole_process_cpu\": " << JsonSpread(f.frameCpu)
             << "},\n";
        json << "      \"frames_per_second\": " << JsonNumber(f.framesPerSecond) << ",\n";
        // The maximum is an integer and is written exactly, without the decimals the median and
        // p90 get.
        json << "      \"points_per_frame\": {\"median\": " << JsonNumber(f.points.median)
             << ", \"p90\": " << JsonNumber(f.points.p90) << ", \"max\": " << f.pointsMax << "},\n";
        // The whole_split in this object is the batched frame; the key of the same name under
        // "frame" is the split frame with the real point calls.
        json << "      \"batched\": {\"real_points_draw\": " << JsonSpread(f.pointsDraw)
             << ", \"one_call_draw\": " << JsonSpread(f.batchedDraw)
             << ", \"whole_split\": " << JsonSpread(f.batchedFrame)
             << ", \"same_picture\": " << (f.batchedSamePicture ? "true" : "false") << "},\n";
        // The share stays a fraction here: what the table prints as 25.00 per cent is 0.2500 in
        // the file.
        json << "      \"ratios\": {\"real_over_batched_points_draw\": " << JsonNumber(f.pointsDrawRatio)
             << ", \"real_over_batched_whole_frame\": " << JsonNumber(f.wholeFrameRatio)
             << ", \"split_over_plain_whole_frame\": " << JsonNumber(f.splitOverPlain)
             << ", \"own_code_share_of_process_cpu\": " << JsonNumber(f.ownCodeShare) << "},\n";
        json << "      \"peak_resident_kib\": " << f.peakResidentKib << "\n";
        json << "    }" << (i + 1 < all.size() ? "," : "") << "\n";
    }
    json << "  }\n}\n";
    // Closing before the test flushes what is still buffered, so a write that fails only then, on
    // a full disk for instance, also returns false. Left to the destructor, that failure would go
    // unnoticed.
    json.close();
    return !json.fail();
}
