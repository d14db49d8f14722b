/*
 * Turns option words into an Options struct by looking each one up in the option table and running
 * that entry's apply function. Parsing a command line and amending given options share two steps:
 * ApplyOption for the words, then CheckCombinations on the whole. The timestamps' unit stays
 * provisional until ResolveTimeUnit gets the column name from the header, which may still change
 * fileTicks and gapTicks.
 */
#include "options.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "option_table.hpp"
#include "readings.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

// Runs after the last word is applied, so options that need each other may come in either order.
void CheckCombinations(const Options& o) {
    if (o.input.empty()) throw UsageError("no input file");
    if (o.calibrations > 1)
        throw UsageError(
            "give at most one of --identity-at-row, --identity-at-time, --identity-from-records");
    if (o.json && !o.check) throw UsageError("--json goes with --check");
    if (o.frameEnu && !o.haveInclination)
        throw UsageError("--frame enu needs --inclination DEG (the field's dip below the horizontal)");
    if (!o.frameEnu && (o.haveInclination || o.haveDeclination))
        throw UsageError("--inclination and --declination go with --frame enu");
    if (o.frameEnu && (o.haveAccRef || o.haveMagRef))
        throw UsageError("--frame enu sets the references; leave out --acc-ref and --mag-ref");
}

// Applies the option that words[*i] names, with its value when it takes one
// (advancing *i past it); false when the word names no option.
bool ApplyOption(Options& o, int count, const char* const* words, int* i) {
    const std::string a = words[*i];
    const OptionSpec* option = FindOption(a);
    if (!option) return false;
    if (option->kind == OptionKind::kFlag) {
        option->apply(o, nullptr);
        return true;
    }
    if (*i + 1 >= count) throw UsageError(a + " needs a value");
    // The value is taken whatever it looks like, so one that starts with '-' is not mistaken for
    // an option.
    option->apply(o, words[++*i]);
    return true;
}

}  // namespace

double TicksNamedBy(const std::string& columnName) {
    const std::string n = Trim(columnName);
    for (const TimeUnitName& t : kTimeUnits) {
        const std::string unit = t.name;
        if (n == unit) return t.ticksPerSecond;
        // The underscore keeps ordinary words from naming a unit: status ends in both us and s,
        // but no underscore stands before either, so the result is 0, while t_us gives 1e6.
        if (n.size() > unit.size() && n.compare(n.size() - unit.size(), unit.size(), unit) == 0 &&
            n[n.size() - unit.size() - 1] == '_')
            return t.ticksPerSecond;
    }
    return 0;
}

std::string ResolveTimeUnit(Options& o, const std::string& columnName) {
    // Only the first call settles the unit; a later one changes nothing and repeats no warning.
    if (o.timeUnitResolved) return "";
    o.timeUnitResolved = true;
    const double named = TicksNamedBy(columnName);
    std::string warning;
    if (!o.timeUnitOption && named > 0) {
        o.fileTicks = named;
        o.timeUnitGiven = true;
    } else if (o.timeUnitOption && named > 0 && named != o.fileTicks) {
        warning = "the timestamp column '" + Printable(Trim(columnName)) +
                  "' names another unit than --time-unit; " +
                  "--time-unit is used (leave it out if the name is right)";
    }
    // ParseOptions may have set gapTicks from the provisional unit, so it is set again here: with
    // a column t_ns and no unit options, both go from 1e3 to 1e9.
    if (!o.haveGapUnit) o.gapTicks = o.fileTicks;
    return warning;
}

Options Amended(const Options& given, const std::string& words) {
    Options o = given;
    std::vector<std::string> split;
    for (size_t pos = 0; pos < words.size();) {
        // After the last word find gives npos, which min cuts to the length so that the loop ends;
        // runs of spaces add no empty words.
        const size_t end = std::min(words.find(' ', pos), words.size());
        if (end > pos) split.push_back(words.substr(pos, end - pos));
        pos = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& w : split) argv.push_back(w.c_str());
    for (int i = 0; i < static_cast<int>(argv.size()); ++i)
        if (!ApplyOption(o, static_cast<int>(argv.size()), argv.data(), &i))
            throw UsageError("not an option: " + split[i]);
    CheckCombinations(o);
    return o;
}

Options ParseOptions(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (ApplyOption(o, argc, argv, &i)) {
            continue;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone '-' does not come here; it is taken as the input name.
            throw UsageError("unknown option " + a);
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            throw UsageError("more than one input file");
        }
    }
    // Every option is checked with --help too, so that a mistyped one is not
    // taken for help given.
    if (o.help) return o;
    CheckCombinations(o);
    if (o.gapTicks == 0.0) o.gapTicks = o.fileTicks;
    return o;
}

}  // namespace replay
