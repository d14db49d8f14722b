// Replays the C section of the call transcript (bindings/transcript/
// write_transcript.cpp: the same calls made through the library's exported
// entries) through the TV_ entry points of the C# binding, each line through
// the import of its entry's name, and compares every result bit for bit. Also checks the struct layouts against the C header,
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
using System.Reflection;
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

    // The reference setters take doubles and the getters hand back their
    // rounding to floats (after the replay: it needs a fresh library).
    static void CheckReferenceRounding()
    {
        var d = new vec(1e-50, -1.0 / 3.0, 16777217.0);
        TolvaneNative.TV_SetAccIdentity(d);
        TolvaneNative.TV_SetMagIdentity(d);
        var f = new TvVecf((float)d.x, (float)d.y, (float)d.z);
        Check(Tokens.Write(TolvaneNative.TV_GetAccIdentity_f()) == Tokens.Write(f), "TV_GetAccIdentity_f rounds what TV_SetAccIdentity stored");
        Check(Tokens.Write(TolvaneNative.TV_GetMagIdentity_f()) == Tokens.Write(f), "TV_GetMagIdentity_f rounds what TV_SetMagIdentity stored");
    }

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
        Check(allZero, "fresh TV_GetLastState_f is all zeros: " + Tokens.Write(fresh));

        // Each call through the import of its name, its arguments and result
        // read and written by their types.
        var calls = new Dictionary<string, int>();
        var invokers = new Dictionary<string, Func<object, object[], object>>();
        string[] lines = File.ReadAllLines(args[0]);
        for (int n = 0; n < lines.Length; ++n) {
            string line = lines[n].Trim();
            if (line.Length == 0 || line == "section C") continue;
            if (line == "section C++") break;  // entries the C# binding does not import
            string[] t = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            int eq = Array.IndexOf(t, "=");
            string expected = string.Join(" ", t, eq + 1, t.Length - eq - 1);
            string where = "line " + (n + 1) + " (" + t[0] + "): ";
            MethodInfo import = typeof(TolvaneNative).GetMethod(t[0]);
            if (import == null) {
                Check(false, where + "not a C entry the binding imports");
                continue;
            }
            int count;
            calls.TryGetValue(t[0], out count);
            calls[t[0]] = count + 1;
            int at = 1;
            object[] arguments = import.GetParameters().Select(p => Tokens.Read(p.ParameterType, t, ref at)).ToArray();
            Check(at == eq, where + "arguments of the listed types");
            if (!invokers.ContainsKey(t[0])) invokers[t[0]] = Invoker.Of(import);
            object result = invokers[t[0]](null, arguments);
            string got = import.ReturnType == typeof(void) ? "" : Tokens.Write(result);
            Check(got == expected, where + "expected " + expected + "\n      got      " + got);
        }

        // A transcript cut short must not pass.
        int updates;
        calls.TryGetValue("TV_Update_f", out updates);
        Check(updates >= MinUpdates, "at least " + MinUpdates + " updates replayed, got " + updates);
        foreach (string entry in entryPoints) {
            int count;
            calls.TryGetValue(entry, out count);
            Check(count > 0, entry + " is not called in the transcript's C section");
        }

        CheckReferenceRounding();
        return Checks.Finish();
    }
}
