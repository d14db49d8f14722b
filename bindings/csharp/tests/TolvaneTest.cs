// Replays the C section of the call transcript (bindings/transcript/
// write_transcript.cpp: the same calls made through the library's exported
// entries) through the TV_ entry points of the C# binding, and compares every
// result bit for bit. Also checks the struct layouts against the C header,
// the imports against the list of exported entries and the library's exports
// (BindingExports.cs), that the transcript calls every exported TV_ entry,
// and a few results that need no transcript.
//
// Usage: mono TolvaneTest.exe TRANSCRIPT EXPORTS_DEF DYNSYMS
//   EXPORTS_DEF is interface/exports.def, DYNSYMS the output of
//   readelf --dyn-syms -W on the library under test.
// Prints one line per failure and a closing "N passed, M failed" line; exits
// non-zero on any failure.

using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using Tolvane;

#if UNITY_5_3_OR_NEWER
using TvVecf = UnityEngine.Vector3;
using TvQuatf = UnityEngine.Quaternion;
#else
using TvVecf = Tolvane.vecf;
using TvQuatf = Tolvane.quatf;
#endif

static class TolvaneTest
{
    const int MinUpdates = 300;
    const int StateBytes = 108;  // members; bytes 108..111 are padding

    static void Check(bool ok, string what) { Checks.Check(ok, what); }

    static uint Bits(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0); }
    static float Float(string hex) { return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(hex, 16)), 0); }
    static double Double(string hex) { return BitConverter.Int64BitsToDouble(Convert.ToInt64(hex, 16)); }

    static string Hex(TvVecf v) { return string.Format("{0:x8} {1:x8} {2:x8}", Bits(v.x), Bits(v.y), Bits(v.z)); }
    static string Hex(TvQuatf q)
    {
        return string.Format("{0:x8} {1:x8} {2:x8} {3:x8}", Bits(q.x), Bits(q.y), Bits(q.z), Bits(q.w));
    }

    // The record as transcript words, read through the fields in the order
    // of the C header: reserved0 as a signed integer, then each float.
    static string Hex(Statef s)
    {
        return (s.reserved0 < 0 ? "" : "+") + s.reserved0 + " " + Hex(s.acc) + " " + Hex(s.accFiltered) + " " +
               Bits(s.reserved1).ToString("x8") + " " + Hex(s.gyr) + " " + Hex(s.mag) + " " + Hex(s.magFiltered) +
               " " + Hex(s.q) + " " + Hex(s.qSmoothed) + " " + Bits(s.variance).ToString("x8");
    }

    static byte[] RawBytes(Statef s)
    {
        int size = Marshal.SizeOf(typeof(Statef));
        IntPtr p = Marshal.AllocHGlobal(size);
        try {
            Marshal.StructureToPtr(s, p, false);
            var raw = new byte[size];
            Marshal.Copy(p, raw, 0, size);
            return raw;
        } finally {
            Marshal.FreeHGlobal(p);
        }
    }

    static int Offset(string field) { return Marshal.OffsetOf(typeof(Statef), field).ToInt32(); }

    static void CheckLayouts()
    {
        Check(Marshal.SizeOf(typeof(vec)) == 24, "sizeof vec == 24");
        Check(Marshal.SizeOf(typeof(TvVecf)) == 12, "sizeof vecf == 12");
        Check(Marshal.SizeOf(typeof(TvQuatf)) == 16, "sizeof quatf == 16");
        Check(Marshal.SizeOf(typeof(Statef)) == 112, "sizeof Statef == 112, got " + Marshal.SizeOf(typeof(Statef)));
        var offsets = new[] {
            new KeyValuePair<string, int>("reserved0", 0),
            new KeyValuePair<string, int>("acc", 8),
            new KeyValuePair<string, int>("accFiltered", 20),
            new KeyValuePair<string, int>("reserved1", 32),
            new KeyValuePair<string, int>("gyr", 36),
            new KeyValuePair<string, int>("mag", 48),
            new KeyValuePair<string, int>("magFiltered", 60),
            new KeyValuePair<string, int>("q", 72),
            new KeyValuePair<string, int>("qSmoothed", 88),
            new KeyValuePair<string, int>("variance", 104),
        };
        foreach (var f in offsets) {
            int got = Offset(f.Key);
            Check(got == f.Value, "offset of Statef." + f.Key + " == " + f.Value + ", got " + got);
        }
        Check(Marshal.OffsetOf(typeof(TvQuatf), "w").ToInt32() == 12, "quatf.w is the last of the four");
    }

    static TvVecf Vecf(string[] t, int i) { return new TvVecf(Float(t[i]), Float(t[i + 1]), Float(t[i + 2])); }
    static vec Vec(string[] t, int i) { return new vec(Double(t[i]), Double(t[i + 1]), Double(t[i + 2])); }

    static int Main(string[] args)
    {
        if (args.Length != 3) {
            Console.Error.WriteLine("usage: TolvaneTest.exe TRANSCRIPT EXPORTS_DEF DYNSYMS");
            return 2;
        }
        CheckLayouts();
        HashSet<string> entryPoints = BindingExports.Check("Tolvane", args[1], args[2]);

        // Before any call the newest record has never been written.
        Statef fresh = TolvaneNative.TV_GetLastState_f();
        bool allZero = true;
        byte[] freshBytes = RawBytes(fresh);
        for (int i = 0; i < StateBytes; ++i) allZero &= freshBytes[i] == 0;
        Check(allZero, "fresh TV_GetLastState_f is all zeros: " + Hex(fresh));

        // The reference setters take doubles and the getters hand back floats.
        vec? setAcc = null, setMag = null;
        int updates = 0, refused = 0, roundTrips = 0;
        var calls = new Dictionary<string, int>();
        string[] lines = File.ReadAllLines(args[0]);
        for (int n = 0; n < lines.Length; ++n) {
            string line = lines[n].Trim();
            if (line.Length == 0 || line == "section C") continue;
            if (line == "section C++") break;  // entries the C# binding does not import
            string[] t = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            int eq = Array.IndexOf(t, "=");
            string expected = string.Join(" ", t, eq + 1, t.Length - eq - 1);
            string where = "line " + (n + 1) + " (" + t[0] + "): ";
            string got;
            int count;
            calls.TryGetValue(t[0], out count);
            calls[t[0]] = count + 1;
            switch (t[0]) {
            case "TV_Update_f": {
                long gap = long.Parse(t[10]);
                TvQuatf q = TolvaneNative.TV_Update_f(Vecf(t, 1), Vecf(t, 4), Vecf(t, 7), gap);
                got = Hex(q);
                ++updates;
                if (gap <= 0 && updates == 1) {
                    ++refused;
                    Check(q.x == 0 && q.y == 0 && q.z == 0 && Bits(q.w) == Bits(1.0f),
                          where + "a refused first gap returns the identity, got " + got);
                }
                break;
            }
            case "TV_GetLastState_f": got = Hex(TolvaneNative.TV_GetLastState_f()); break;
            case "TV_GetGyrOld_f": got = Hex(TolvaneNative.TV_GetGyrOld_f()); break;
            case "TV_GetAccIdentity_f": {
                TvVecf v = TolvaneNative.TV_GetAccIdentity_f();
                got = Hex(v);
                if (setAcc.HasValue) {
                    vec d = setAcc.Value;
                    Check(Hex(v) == Hex(new TvVecf((float)d.x, (float)d.y, (float)d.z)),
                          where + "TV_GetAccIdentity_f rounds what TV_SetAccIdentity stored, got " + got);
                    ++roundTrips;
                    setAcc = null;
                }
                break;
            }
            case "TV_GetMagIdentity_f": {
                TvVecf v = TolvaneNative.TV_GetMagIdentity_f();
                got = Hex(v);
                if (setMag.HasValue) {
                    vec d = setMag.Value;
                    Check(Hex(v) == Hex(new TvVecf((float)d.x, (float)d.y, (float)d.z)),
                          where + "TV_GetMagIdentity_f rounds what TV_SetMagIdentity stored, got " + got);
                    ++roundTrips;
                    setMag = null;
                }
                break;
            }
            case "TV_SetAccIdentity": setAcc = Vec(t, 1); TolvaneNative.TV_SetAccIdentity(setAcc.Value); got = ""; break;
            case "TV_SetMagIdentity": setMag = Vec(t, 1); TolvaneNative.TV_SetMagIdentity(setMag.Value); got = ""; break;
            case "TV_SetIdentity": TolvaneNative.TV_SetIdentity(); setAcc = setMag = null; got = ""; break;
            default:
                Check(false, where + "not a C entry the binding imports");
                continue;
            }
            Check(got == expected, where + "expected " + expected + "\n      got      " + got);
        }

        // A transcript cut short must not pass.
        Check(updates >= MinUpdates, "at least " + MinUpdates + " updates replayed, got " + updates);
        Check(refused == 1, "transcript starts with a refused gap");
        Check(roundTrips >= 4, "transcript reads back at least four set references, got " + roundTrips);
        foreach (string entry in entryPoints) {
            int count;
            calls.TryGetValue(entry, out count);
            Check(count > 0, entry + " is not called in the transcript's C section");
        }

        return Checks.Finish();
    }
}
