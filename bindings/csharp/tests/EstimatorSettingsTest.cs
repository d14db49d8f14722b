// TolvaneEstimator's settings: the struct crosses in the library's layout
// (the header's offsets, presets and a read-back of every field), an estimator given the documented
// settings runs a stream bit for bit as a fresh process, the tracking preset
// changes it (a magnetometer window of one sample: magFiltered is the newest
// sample), and refusals give their codes and change nothing.

using System;
using System.Runtime.InteropServices;
using System.Text;
using System.Text.RegularExpressions;
using Tolvane;

static partial class EstimatorTest
{
    static string Fields(EstimatorSettings s) { return s.size + " " + s; }

    static string Run(TolvaneEstimator e, int k, Action<int> eachStep)
    {
        var text = new StringBuilder();
        var t = new OnEstimator(e);
        for (int i = 0; i < Steps; ++i) {
            Step(t, k, i, text);
            eachStep(i);
        }
        return Line(k, text);
    }

    static void SettingsChecks(string[] streams, string header)
    {
        // The struct's layout, against the header's checks of it.
        var offsets = Regex.Matches(header, @"offsetof\(TVE_Settings, (\w+)\) == (\d+)");
        Checks.Check(offsets.Count == 4 && Marshal.SizeOf(typeof(EstimatorSettings)) == (int)EstimatorSettings.Size &&
                     header.Contains("#define TVE_SETTINGS_SIZE " + EstimatorSettings.Size + "u"), "EstimatorSettings is TVE_SETTINGS_SIZE bytes");
        foreach (Match m in offsets)
            Checks.Check(Marshal.OffsetOf(typeof(EstimatorSettings), m.Groups[1].Value).ToInt32() == int.Parse(m.Groups[2].Value),
                         "EstimatorSettings." + m.Groups[1].Value + " at offset " + m.Groups[2].Value);
        var documented = EstimatorSettings.Documented();
        var tracking = EstimatorSettings.Tracking(1e6);
        Checks.Check(Fields(documented) == Fields(new EstimatorSettings { size = 24, accLengthTerm = 1, accWindow = 5, magWindow = 10 }),
                     "the documented settings: " + Fields(documented));
        Checks.Check(Fields(tracking) == Fields(new EstimatorSettings { size = 24, correctionLimit = 5.7 / 1e6, accWindow = 5, magWindow = 1 }),
                     "the tracking settings for 1e6 ticks per second: " + Fields(tracking));

        using (var e = new TolvaneEstimator()) {
            Checks.Check(Fields(e.Settings) == Fields(documented), "a new estimator runs the documented settings: " + Fields(e.Settings));
            var every = new EstimatorSettings { accLengthTerm = 0, correctionLimit = 0.125, accWindow = 3, magWindow = 7 };
            e.Settings = every;
            every.size = EstimatorSettings.Size;
            Checks.Check(Fields(e.Settings) == Fields(every), "every field read back as set: " + Fields(e.Settings));
            e.SetTracking(1e6);
            e.Reset();
            Checks.Check(Fields(e.Settings) == Fields(tracking), "SetTracking, kept over Reset: " + Fields(e.Settings));

            // Refusals: the property throws, the entries give their codes, nothing changes.
            var cases = new[] {
                Tuple.Create("acc window 6", new EstimatorSettings { accLengthTerm = 1, accWindow = 6, magWindow = 10 }),
                Tuple.Create("mag window 0", new EstimatorSettings { accLengthTerm = 1, accWindow = 5, magWindow = 0 }),
                Tuple.Create("length term 2", new EstimatorSettings { accLengthTerm = 2, accWindow = 5, magWindow = 10 }),
                Tuple.Create("negative limit", new EstimatorSettings { correctionLimit = -1e-9, accWindow = 5, magWindow = 10 }),
                Tuple.Create("NaN limit", new EstimatorSettings { correctionLimit = double.NaN, accWindow = 5, magWindow = 10 }),
            };
            IntPtr h = TolvaneEstimatorNative.TVE_Create();
            TolvaneEstimatorNative.TVE_SetSettings(h, ref tracking);
            foreach (var c in cases) {
                var bad = c.Item2;
                bad.size = EstimatorSettings.Size;
                Checks.Check(TolvaneEstimatorNative.TVE_SetSettings(h, ref bad) == TolvaneEstimatorNative.TVE_ERROR_VALUE, c.Item1 + ": TVE_ERROR_VALUE");
                bool threw = false;
                try {
                    e.Settings = bad;
                } catch (ArgumentException) {
                    threw = true;
                }
                Checks.Check(threw && Fields(e.Settings) == Fields(tracking), c.Item1 + ": refused, settings kept");
            }
            var held = new EstimatorSettings { size = EstimatorSettings.Size };
            var sized = documented;
            sized.size = 16;
            Checks.Check(TolvaneEstimatorNative.TVE_SetSettings(h, ref sized) == TolvaneEstimatorNative.TVE_ERROR_SIZE &&
                         TolvaneEstimatorNative.TVE_GetSettings(h, ref sized) == TolvaneEstimatorNative.TVE_ERROR_SIZE,
                         "a struct of another size: TVE_ERROR_SIZE");
            Checks.Check(TolvaneEstimatorNative.TVE_GetSettings(h, ref held) == TolvaneEstimatorNative.TVE_OK && Fields(held) == Fields(tracking),
                         "the refusals left the settings: " + Fields(held));
            TolvaneEstimatorNative.TVE_Destroy(h);
            Checks.Check(TolvaneEstimatorNative.TVE_SetSettings(h, ref documented) == TolvaneEstimatorNative.TVE_ERROR_HANDLE,
                         "a destroyed estimator: TVE_ERROR_HANDLE");
        }
        foreach (double ticks in new[] { 0.0, -1.0, double.NaN, double.PositiveInfinity }) {
            bool threw = false;
            try {
                EstimatorSettings.Tracking(ticks);
            } catch (ArgumentOutOfRangeException) {
                threw = true;
            }
            Checks.Check(threw, "tracking for " + ticks + " ticks per second is refused");
        }

        // The documented settings given explicitly, after others, run the stream of a fresh process.
        for (int k = 0; k < 2; ++k) {
            using (var back = new TolvaneEstimator()) {
                back.SetTracking(1e3);
                back.Settings = EstimatorSettings.Documented();
                Checks.Check(Run(back, k, i => { }) == streams[k], "documented settings given back: stream " + k + " as alone");
            }
        }
        using (var e = new TolvaneEstimator()) {
            e.SetTracking(1e3);
            int unsmoothed = 0;
            string line = Run(e, 0, i => {
                Statef s = e.GetLastState();
                if (s.magFiltered.x == s.mag.x && s.magFiltered.y == s.mag.y && s.magFiltered.z == s.mag.z) ++unsmoothed;
            });
            Checks.Check(line != streams[0], "tracking changes the stream");
            Checks.Check(unsmoothed == Steps, "tracking: magFiltered is the newest sample in " + unsmoothed + " of " + Steps + " steps");
        }
    }
}
