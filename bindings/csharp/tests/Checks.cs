// Pass/fail bookkeeping shared by the test programs: one line per failure
// (the first 30), then a closing "N passed, M failed" line that the CI stage
// reads.
using System;

static class Checks
{
    static int passed, failed;

    public static void Check(bool ok, string what)
    {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            if (failed <= 30) Console.WriteLine("FAIL: " + what);
        }
    }

    /// <summary>Prints the summary line; returns the exit status.</summary>
    public static int Finish()
    {
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
