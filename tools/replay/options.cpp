#include "options.hpp"

#include <cmath>

#include "option_table.hpp"
#include "readings.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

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

}  // namespace

double TicksNamedBy(const std::string& columnName) {
    const std::string n = Trim(columnName);
    for (const TimeUnitName& t : kTimeUnits) {
        const std::string unit = t.name;
        if (n == unit) return t.ticksPerSecond;
        if (n.size() > unit.size() && n.compare(n.size() - unit.size(), unit.size(), unit) == 0 &&
            n[n.size() - unit.size() - 1] == '_')
            return t.ticksPerSecond;
    }
    return 0;
}

std::string ResolveTimeUnit(Options& o, const std::string& columnName) {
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
    if (!o.haveGapUnit) o.gapTicks = o.fileTicks;
    return warning;
}

Options ParseOptions(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (const OptionSpec* spec = FindOption(a)) {
            if (spec->kind == OptionKind::kFlag) {
                spec->apply(o, nullptr);
                continue;
            }
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            spec->apply(o, argv[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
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
