"""The glue generator on scratch copies of the files it writes: a new entry of
either list reaches every binding, a struct-typed parameter with a row in the
type table too, and what it cannot follow stops it, named.

usage: test_generate.py (Python 3, standard library only)"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GLUE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
sys.path.insert(0, GLUE)
import generate  # noqa: E402
import java  # noqa: E402
import lists  # noqa: E402
import type_forms  # noqa: E402

READER = """
TOLVANE_FUNCTION(TV_GetVariance_f, TV_GetVariance_f, C, h, reads, float, (void))
TOLVANE_VALUE(TV_GetVariance_f, newest.variance, narrowed)
TOLVANE_FUNCTION(GetVariance_f, _Z13GetVariance_fv, C++, hpp, reads, float, (void))
TOLVANE_VALUE(GetVariance_f, newest.variance, narrowed)
"""
OBJECT_READER = "TOLVANE_OBJECT_FUNCTION(TVE_GetVariance_f, GetVariance_f, reads, float, (void), ())\n"


class ScratchTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tolvane_glue_test_")
        self.addCleanup(shutil.rmtree, self.root)
        paths = [lists.EXPORTS_DEF, lists.ESTIMATOR_EXPORTS_DEF, java.JAVA_DOC]
        paths += [p for p, _ in generate.generated(lists.ROOT)]
        for path in paths:
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            shutil.copy(os.path.join(lists.ROOT, path), os.path.join(self.root, path))

    def append(self, path, text):
        with open(os.path.join(self.root, path), "a") as f:
            f.write(text)

    def generated(self):
        return dict(generate.generated(self.root))

    def test_a_new_reader_reaches_every_binding(self):
        self.append(lists.EXPORTS_DEF, READER)
        self.append(lists.ESTIMATOR_EXPORTS_DEF, OBJECT_READER)
        out = self.generated()
        expected = {
            "bindings/csharp/Tolvane.cs": "public static extern float TV_GetVariance_f();",
            "bindings/csharp/TolvaneEstimator.cs": "lock (gate) return TolvaneEstimatorNative.TVE_GetVariance_f(Live());",
            "bindings/java/src/org/tolvane/Tolvane.java": "private synchronized native float nGetVariance();",
            "bindings/java/jni/tolvane_jni.c": "return TVE_GetVariance_f(e);",
            "bindings/java/tests/plain_entries.c": "return TV_GetVariance_f();",
            "bindings/python/tolvane/library.py": '"TVE_GetVariance_f": (ctypes.c_float, [_e]),',
            "bindings/estimator/estimator.cpp": "return OnObject<float>(e, [&](ObjectStorage st) { return GetVariance_f(st); });",
            "include/tolvane/tolvane_estimator.h": "TOLVANE_API float TVE_GetVariance_f(TVE_Estimator* e);",
        }
        for path, line in expected.items():
            self.assertIn(line, out[path], path)
        self.assertIn("public float getVariance() {", out["bindings/java/src/org/tolvane/Tolvane.java"])
        self.assertIn("public float GetVariance()", out["bindings/csharp/TolvaneEstimator.cs"])

    def test_a_struct_parameter_with_a_row_in_the_type_table(self):
        tracking = type_forms.CType(cs="TolvaneTracking", py="Tracking", java="float", fields=("gain", "limit"))
        type_forms.TYPES["TVE_Tracking"] = tracking
        self.addCleanup(type_forms.TYPES.pop, "TVE_Tracking")
        self.append(lists.ESTIMATOR_EXPORTS_DEF,
                    "TOLVANE_OBJECT_LIFE(TVE_SetTracking, void, (TVE_Estimator* e, TVE_Tracking t))\n")
        out = self.generated()
        self.assertIn("public static extern void TVE_SetTracking(IntPtr e, TolvaneTracking t);",
                      out["bindings/csharp/TolvaneEstimator.cs"])
        self.assertIn("public void SetTracking(TolvaneTracking t)", out["bindings/csharp/TolvaneEstimator.cs"])
        self.assertIn("public void setTracking(float gain, float limit) {",
                      out["bindings/java/src/org/tolvane/Tolvane.java"])
        self.assertIn("const TVE_Tracking t = {gain, limit};", out["bindings/java/jni/tolvane_jni.c"])
        self.assertIn('"TVE_SetTracking": (None, [_e, Tracking]),', out["bindings/python/tolvane/library.py"])

    def test_what_the_generator_cannot_follow_is_named(self):
        self.append(lists.ESTIMATOR_EXPORTS_DEF,
                    "TOLVANE_OBJECT_LIFE(TVE_SetTracking, void, (TVE_Estimator* e, TVE_Tracking t))\n")
        with self.assertRaisesRegex(type_forms.MissingForm, "TVE_SetTracking: the type TVE_Tracking has no cs form"):
            self.generated()

    def test_an_unknown_kind_of_line_is_named(self):
        self.append(lists.ESTIMATOR_EXPORTS_DEF, "TOLVANE_OBJECT_SETTING(TVE_Gain, float)\n")
        with self.assertRaisesRegex(lists.ListError, r"estimator_exports.def:\d+: TOLVANE_OBJECT_SETTING"):
            self.generated()

    def test_check_names_the_stale_file_and_the_command(self):
        path = "bindings/csharp/Tolvane.cs"
        with open(os.path.join(self.root, path)) as f:
            text = f.read()
        with open(os.path.join(self.root, path), "w") as f:
            f.write(text.replace("TV_SetIdentity();", "TV_SetIdentity(int edited);"))
        run = lambda *a: subprocess.run([sys.executable, os.path.join(GLUE, "generate.py"), "--root", self.root] + list(a),  # noqa: E731
                                        capture_output=True, text=True)
        checked = run("--check")
        self.assertEqual(checked.returncode, 1)
        self.assertIn(path, checked.stderr)
        self.assertIn("python3 bindings/glue/generate.py", checked.stderr)
        run()
        self.assertNotIn(path, run("--check").stderr)


if __name__ == "__main__":
    unittest.main()
