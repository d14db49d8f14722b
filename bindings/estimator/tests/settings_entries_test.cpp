// The settings entries through the shared library: what an object holds and
// hands back, the presets, every refusal (and that it changes nothing), and
// settings changed between updates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "bindings/estimator/tests/streams.h"
#include "tolvane/estimator.hpp"

namespace {

using tolvane::Estimator;

std::string Bytes(const TVE_Settings& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

TVE_Settings Sized() {
    TVE_Settings s;
    std::memset(&s, 0, sizeof s);
    s.size = TVE_SETTINGS_SIZE;
    return s;
}

TEST(SettingsEntries, ObjectsStartDocumentedHoldWhatTheyAreGivenAndKeepItOverAReset) {
    Estimator e;
    const TVE_Settings documented = Estimator::DocumentedSettings();
    EXPECT_EQ(documented.size, TVE_SETTINGS_SIZE);
    EXPECT_EQ(documented.accLengthTerm, 1);
    EXPECT_EQ(documented.correctionLimit, 0.0);
    EXPECT_EQ(documented.accWindow, 5);
    EXPECT_EQ(documented.magWindow, 10);
    EXPECT_EQ(Bytes(e.GetSettings()), Bytes(documented));

    const TVE_Settings tracking = Estimator::TrackingSettings(1e6);
    EXPECT_EQ(tracking.accLengthTerm, 0);
    EXPECT_EQ(tracking.correctionLimit, 5.7 / 1e6);
    EXPECT_EQ(tracking.accWindow, 5);
    EXPECT_EQ(tracking.magWindow, 1);
    ASSERT_EQ(e.SetTracking(1e6), TVE_OK);
    EXPECT_EQ(Bytes(e.GetSettings()), Bytes(tracking));
    e.Reset();
    EXPECT_EQ(Bytes(e.GetSettings()), Bytes(tracking));
    EXPECT_EQ(e.RecordCount(), 0);
}

// An object given the documented settings explicitly, and one given other
// settings and then the documented ones before its first update, run the
// streams of a fresh object.
TEST(SettingsEntries, DocumentedSettingsGiveTheBitsOfADefaultObject) {
    Estimator fresh, explicitly, back;
    ASSERT_EQ(explicitly.SetSettings(Estimator::DocumentedSettings()), TVE_OK);
    ASSERT_EQ(back.SetTracking(1e3), TVE_OK);
    ASSERT_EQ(back.SetSettings(Estimator::DocumentedSettings()), TVE_OK);
    const std::string expected = RunStream(fresh, 2);
    EXPECT_TRUE(RunStream(explicitly, 2) == expected);
    EXPECT_TRUE(RunStream(back, 2) == expected);
    Estimator tracking;
    ASSERT_EQ(tracking.SetTracking(1e3), TVE_OK);
    EXPECT_FALSE(RunStream(tracking, 2) == expected);
}

// Refused calls return their code and change neither the object (its
// settings and everything it shows) nor, for the fillers, what they fill.
TEST(SettingsEntries, RefusalsChangeNothing) {
    Estimator e;
    ASSERT_EQ(e.SetTracking(1e3), TVE_OK);
    for (int i = 0; i < 20; ++i) StreamStep(e, 1, i);
    const std::string view = StreamView(e);
    const TVE_Settings held = e.GetSettings();

    struct Case {
        const char* what;
        void (*change)(TVE_Settings&);
        int expected;
    } const cases[] = {
        {"size 0", [](TVE_Settings& s) { s.size = 0; }, TVE_ERROR_SIZE},
        {"smaller size", [](TVE_Settings& s) { s.size = TVE_SETTINGS_SIZE - 4; }, TVE_ERROR_SIZE},
        {"larger size", [](TVE_Settings& s) { s.size = TVE_SETTINGS_SIZE + 8; }, TVE_ERROR_SIZE},
        {"length term 2", [](TVE_Settings& s) { s.accLengthTerm = 2; }, TVE_ERROR_VALUE},
        {"negative limit", [](TVE_Settings& s) { s.correctionLimit = -1e-9; }, TVE_ERROR_VALUE},
        {"NaN limit", [](TVE_Settings& s) { s.correctionLimit = NAN; }, TVE_ERROR_VALUE},
        {"infinite limit", [](TVE_Settings& s) { s.correctionLimit = INFINITY; }, TVE_ERROR_VALUE},
        {"acc window 0", [](TVE_Settings& s) { s.accWindow = 0; }, TVE_ERROR_VALUE},
        {"acc window 6", [](TVE_Settings& s) { s.accWindow = 6; }, TVE_ERROR_VALUE},
        {"mag window 0", [](TVE_Settings& s) { s.magWindow = 0; }, TVE_ERROR_VALUE},
        {"mag window 11", [](TVE_Settings& s) { s.magWindow = 11; }, TVE_ERROR_VALUE},
    };
    for (const Case& c : cases) {
        TVE_Settings s = Estimator::DocumentedSettings();
        c.change(s);
        EXPECT_EQ(e.SetSettings(s), c.expected) << c.what;
        EXPECT_EQ(Bytes(e.GetSettings()), Bytes(held)) << c.what;
        EXPECT_TRUE(StreamView(e) == view) << c.what;
    }
    EXPECT_EQ(TVE_SetSettings(e.handle(), nullptr), TVE_ERROR_SIZE);

    // Fillers: a NULL or too small struct, a bad tick rate, a dead handle.
    TVE_Settings small = Sized();
    small.size = TVE_SETTINGS_SIZE - 1;
    const TVE_Settings smallBefore = small;
    EXPECT_EQ(TVE_GetSettings(e.handle(), &small), TVE_ERROR_SIZE);
    EXPECT_EQ(TVE_DocumentedSettings(&small), TVE_ERROR_SIZE);
    EXPECT_EQ(TVE_TrackingSettings(&small, 1e6), TVE_ERROR_SIZE);
    EXPECT_EQ(Bytes(small), Bytes(smallBefore));
    EXPECT_EQ(TVE_GetSettings(e.handle(), nullptr), TVE_ERROR_SIZE);
    for (double ticks : {0.0, -1e6, double(NAN), double(INFINITY)}) {
        TVE_Settings t = Sized();
        EXPECT_EQ(TVE_TrackingSettings(&t, ticks), TVE_ERROR_VALUE) << ticks;
        EXPECT_EQ(Bytes(t), Bytes(Sized())) << ticks;
    }
    TVE_Estimator* const dead = TVE_Create();
    TVE_Destroy(dead);
    TVE_Settings out = Sized();
    EXPECT_EQ(TVE_GetSettings(dead, &out), TVE_ERROR_HANDLE);
    EXPECT_EQ(Bytes(out), Bytes(Sized()));
    const TVE_Settings documented = Estimator::DocumentedSettings();
    EXPECT_EQ(TVE_SetSettings(dead, &documented), TVE_ERROR_HANDLE);
}

// A later version's larger struct is filled with this version's fields and
// told their size; the bytes beyond are left alone.
TEST(SettingsEntries, ALargerStructIsFilledWithThisVersionsFields) {
    struct Later {
        TVE_Settings known;
        double more;
    } later;
    std::memset(&later, 0, sizeof later);
    later.known.size = sizeof later;
    later.more = 42;
    ASSERT_EQ(TVE_TrackingSettings(&later.known, 1e6), TVE_OK);
    EXPECT_EQ(later.known.size, TVE_SETTINGS_SIZE);
    EXPECT_EQ(Bytes(later.known), Bytes(Estimator::TrackingSettings(1e6)));
    EXPECT_EQ(later.more, 42);
}

// Settings changed between updates: from the change on, a magnetometer
// window of one sample makes magFiltered the raw sample, and the
// accelerometer's window, whose size stays, smooths on as before.
TEST(SettingsEntries, SettingsChangeBetweenUpdates) {
    Estimator documented, switched;
    for (int i = 0; i < 30; ++i) StreamStep(documented, 0, i), StreamStep(switched, 0, i);
    ASSERT_EQ(switched.SetTracking(1e3), TVE_OK);
    for (int i = 30; i < 60; ++i) {
        StreamStep(documented, 0, i);
        StreamStep(switched, 0, i);
        const State s = switched.GetLastState(), d = documented.GetLastState();
        EXPECT_EQ(std::memcmp(&s.magFiltered, &s.mag, sizeof s.mag), 0) << i;
        EXPECT_EQ(std::memcmp(&s.accFiltered, &d.accFiltered, sizeof s.accFiltered), 0) << i;
    }
}

}  // namespace
