/*
 * Checks how the system configuration text is read and written. formatSystemConfig writes every
 * setting in one fixed key order under a header line and ends with #END. parseSystemConfig reads
 * "Key: value" lines into a SystemConfig, keeping the lines it does not know in otherLines, which
 * are written back before #END. readSystemConfig and writeSystemConfig add file access and report
 * failures to the host as messages. The tests also cover refused values that leave defaults in
 * place, a refused line in a file, random input, and the circle-method and machine-type helpers.
 */
#include "shell/system_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <random>

#include "shell/scripted_host.h"

namespace z9 {
namespace {

// Gives a fresh, empty directory named by the test and the process id, so parallel runs don't
// share files and a leftover with the same name is removed first.
std::filesystem::path tempDir(const char* name) {
    auto d = std::filesystem::temp_directory_path() / (std::string("z9cfg-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Parses into a default SystemConfig, so any key the text doesn't set keeps its default.
SystemConfig parsed(const std::string& text) {
    SystemConfig c;
    parseSystemConfig(text, c);
    return c;
}

TEST(SystemConfig, DefaultsWriteInTheFixedKeyOrder) {
    const std::string expected =
        "This file is made by VORTANE DORI ZA., LTD. ZETA900 Rel5.1 System configuration.\n\n"
        "RulerUnitX: 1.000000\nRulerUnitY: 1.000000\nRulerUnitZ: 1.000000\nCOM_Port: 1\nCOM_Baud: 9600\n"
        "Check_R: 1\nTop_Light: -3\nLight_Section: -3\nDown_Light: -3\nLight_Modal: 0\nTop_Light_Max: 255\n"
        "Top_Light_Min: 55\nDown_Light_Max: 255\nDown_Light_Min: 50\nCOM_TestTime: 30\nCOM_CheckTime: 50\n"
        "Goto_WaitTime: 20000\nMin_Scan_r: 20\nAutoRecheckDelayTime: 200\nReadIntervalTimeout: 50\n"
        "ReadTotalTimeoutMultiplier: 5\nReadTotalTimeoutConstant: 50\nWriteTotalTimeoutMultiplier: 5\n"
        "WriteTotalTimeoutConstant: 50\nMachine_Type: 0\nZoomCompenBaseX: 0.000000\nZoomCompenBaseY: 0.000000\n"
        "WorkingStartX: 0.000000\nWorkingStartY: 0.000000\nWorkingStartZ: 0.000000\nC_Modify_TOL: 10\n"
        "Circle_Measure_Method: 101\nLanguageDLL: \nPrint_Range: 0\nErrorPrintOut: 0\nErrorPrintOutRange: 0\n"
        "GotoX0: 9999999.000000\nGotoY0: 9999999.000000\nGotoX1: 9999999.000000\nGotoY1: 9999999.000000\n"
        "GotoX2: 9999999.000000\nGotoY2: 9999999.000000\nGotoX3: 9999999.000000\nGotoY3: 9999999.000000\n"
        "GotoX4: 9999999.000000\nGotoY4: 9999999.000000\nGotoX5: 9999999.000000\nGotoY5: 9999999.000000\n"
        "GotoX6: 9999999.000000\nGotoY6: 9999999.000000\nGotoX7: 9999999.000000\nGotoY7: 9999999.000000\n"
        "#END\n";
    // SystemConfig{} holds the defaults: doubles are written with six decimals, and the unset
    // stored positions appear as 9999999.000000.
    EXPECT_EQ(formatSystemConfig(SystemConfig{}), expected);
}

// One parse case: the text to parse, a predicate on the result, and a label printed when the
// predicate fails.
struct LineCase {
    const char* text;
    std::function<bool(const SystemConfig&)> check;
    const char* what;
};

TEST(SystemConfig, ReadsLinesAsTheMachineWroteThem) {
    // Without Rel5.1 anywhere in the text, the machine type read gets 2 added, so 2 becomes 4.
    // RightAngleCompen is multiplied by 1e-7 (1500 gives 0.00015) and sets rightAngleCompenRead. A
    // numeric value stops at the first word, so trailing text is ignored. A leading blank or a
    // different case means the key is not known. The last line for a key wins, and nothing after
    // #END is read.
    const LineCase cases[] = {
        {"Machine_Type: 2\n", [](auto& c) { return c.machineType == 4; }, "old file without Rel5.1: type + 2"},
        {"x Rel5.1 x\nMachine_Type: 2\n", [](auto& c) { return c.machineType == 2; }, "Rel5.1 anywhere: no offset"},
        {"RightAngleCompen: 1500\n", [](auto& c) { return std::abs(c.rightAngleCompen - 0.00015) < 1e-15 && c.rightAngleCompenRead; },
         "squareness scaled by 1e-7"},
        {"COM_Baud: 19200 bps extra\n", [](auto& c) { return c.comBaud == 19200; }, "text after the value"},
        {" COM_Baud: 19200\n", [](auto& c) { return c.comBaud == 9600; }, "leading blank: line ignored"},
        {"com_baud: 19200\n", [](auto& c) { return c.comBaud == 9600; }, "keys are case-sensitive"},
        {"COM_Baud: 4800\nCOM_Baud: 38400\n", [](auto& c) { return c.comBaud == 38400; }, "later line wins"},
        {"COM_Baud: 4800\n#END\nCOM_Baud: 38400\n", [](auto& c) { return c.comBaud == 4800; }, "stops at #END"},
        {"Top_Light_Max: 200\nDown_Light_Min: 3\n", [](auto& c) { return c.topLightMax == 200 && c.downLightMin == 3; }, "bar limits"},
        {"GotoX3: 12.5\nGotoY7: -4\n", [](auto& c) { return c.gotoX[3] == 12.5 && c.gotoY[7] == -4 && c.gotoX[0] == kStoredPositionNotSet; },
         "stored positions"},
        {"LanguageDLL: Chinese.DLL trailing\n", [](auto& c) { return c.languageDll == "Chinese.DLL"; }, "one word"},
        {"Circle_Measure_Method: 5\n", [](auto& c) { return c.circleMeasureMethod == 5; }, "read as is (start-up normalises)"},
        {"COM3_Device: /dev/ttyUSB0\n", [](auto& c) { return c.comDevices.at(3) == "/dev/ttyUSB0"; }, "optional device key"},
        {"COM3_Device: relative\n",
         [](auto& c) { return c.comDevices.empty() && c.otherLines == std::vector<std::string>{"COM3_Device: relative"}; },
         "device must be a path (the line is kept as it was)"},
        {"Capture_Driver:  USB Video  \r\n", [](auto& c) { return c.captureDriver == "USB Video" && c.otherLines.empty(); },
         "capture driver: the rest of the line"},
        {"This file is made by X Rel5.0\n\n  \nFoo: 1\r\n #c\n#END\nBar: 2\n",
         [](auto& c) { return c.otherLines == std::vector<std::string>{"Foo: 1", " #c"}; },
         "unknown lines kept; header, blank lines and what follows #END are not"},
        {"COM_Baud: 99999999999999999999\n", [](auto& c) { return c.comBaud == 9600; }, "huge number keeps default"},
        {"C_Modify_TOL: 70000\n", [](auto& c) { return c.cModifyTol == 10; }, "16-bit field out of range"},
        {"RulerUnitX: nan\nRulerUnitY: inf\nRulerUnitZ: 1e400\n",
         [](auto& c) { return c.rulerUnitX == 1.0 && c.rulerUnitY == 1.0 && c.rulerUnitZ == 1.0; }, "non-finite refused"},
        {"RulerUnitX: abc\n", [](auto& c) { return c.rulerUnitX == 1.0; }, "not a number"},
        {"RulerUnitX:\n", [](auto& c) { return c.rulerUnitX == 1.0; }, "empty value"},
        {"Machine_Type:", [](auto& c) { return c.machineType == 0; }, "truncated last line"},
    };
    // Each case starts from defaults, and a refused value leaves the default in place:
    // 99999999999999999999 keeps comBaud at 9600, and 70000 keeps cModifyTol at 10. The truncated
    // "Machine_Type:" has an empty value, so machineType stays 0 and the +2 for a file without
    // Rel5.1 is not applied.
    for (const auto& tc : cases) EXPECT_TRUE(tc.check(parsed(tc.text))) << tc.what;
}

TEST(SystemConfig, WriteThenReadGivesEverySettingBack) {
    SystemConfig c;
    c.machineType = 7;
    c.comPort = 2;
    c.comBaud = 115200;
    c.checkR = 0;
    c.topLight = 120;
    c.sectionLight = 255;
    c.bottomLight = 300;
    c.lightModal = 1;
    c.topLightMax = 240;
    c.topLightMin = 10;
    c.downLightMax = 200;
    c.downLightMin = 20;
    c.rulerUnitX = 0.5;
    c.rulerUnitY = 0.1234567;  // six decimals survive
    c.zoomCompenBaseX = -3.25;
    c.workingStartZ = 100.125;
    c.cModifyTol = -7;
    c.circleMeasureMethod = 2;
    c.languageDll = "English.DLL";
    c.printRange = 1;
    c.errorPrintOut = 1;
    c.errorPrintOutRange = 5;
    c.gotoX[5] = 1234.5;
    c.gotoY[5] = -99.75;
    c.comDevices[1] = "/dev/pts/7";
    c.captureDriver = "USB Capture";
    // The two codes must come back as set, the empty master code included, although the last check
    // shows they are not written as given.
    c.passDefaultCode = "ABCdef12";
    c.passMasterCode = "";

    auto dir = tempDir("rt");
    ScriptedHost host;
    // Both calls take the host for their failure messages; none is expected here, as the empty
    // message list confirms.
    ASSERT_TRUE(writeSystemConfig(dir / kConfigFileName, c, &host));
    SystemConfig back;
    ASSERT_TRUE(readSystemConfig(dir / kConfigFileName, back, &host));
    EXPECT_TRUE(host.messages.empty());
    // Comparing the formatted texts covers every written setting at once, including the
    // six-decimal rounding of 0.1234567 to 0.123457.
    EXPECT_EQ(formatSystemConfig(back), formatSystemConfig(c));
    EXPECT_EQ(back.rulerUnitY, 0.123457);
    EXPECT_EQ(back.passDefaultCode, "ABCdef12");
    EXPECT_EQ(back.passMasterCode, "");
    EXPECT_EQ(back.comDevices.at(1), "/dev/pts/7");
    EXPECT_EQ(back.captureDriver, "USB Capture");
    // The device path and capture driver are known keys, so nothing written by formatSystemConfig
    // lands in otherLines.
    EXPECT_TRUE(back.otherLines.empty());
    // The codes are not kept readable in the file.
    EXPECT_EQ(formatSystemConfig(c).find("ABCdef12"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A file written by a newer program or edited by hand: its lines must survive the program's own
// read → write (the window writes the configuration at every normal close).
TEST(SystemConfig, RoundTripKeepsLinesItDoesNotKnow) {
    SystemConfig c;
    c.captureDriver = "Video Grabber 2";
    std::string text = formatSystemConfig(c);
    // Five lines the parser does not know: a device key whose value is not a path, an unknown key
    // with trailing blanks, a comment, a line with non-ASCII bytes, and a key that is not
    // RightAngleCompen.
    const std::string extra =
        "COM4_Device: relative/path\nFocus_Motor: 3 \t\n# operator note: do not touch\n"
        "Weird line \xAD\xBF with Big5 bytes and a colon: :\nRightAngle: 12\n";
    // The extra lines go just before #END, where unknown lines are written, so the rewritten file
    // can equal text byte for byte.
    text.insert(text.rfind("#END"), extra);

    auto dir = tempDir("keep");
    ScriptedHost host;
    const auto file = dir / kConfigFileName;
    // Binary mode keeps the bytes exactly, with no line-end translation.
    std::ofstream(file, std::ios::binary) << text;
    SystemConfig back;
    ASSERT_TRUE(readSystemConfig(file, back, &host));
    EXPECT_EQ(back.captureDriver, "Video Grabber 2");
    EXPECT_EQ(back.otherLines.size(), 5u);
    ASSERT_TRUE(writeSystemConfig(file, back, &host));
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, text);
    // Written a second time nothing moves or doubles.
    SystemConfig again;
    // Parsing and formatting the written text gives the same text again, so unknown lines are
    // neither lost nor duplicated.
    parseSystemConfig(written, again);
    EXPECT_EQ(formatSystemConfig(again), text);
    std::filesystem::remove_all(dir);
}

TEST(SystemConfig, MissingFileShowsTheMessageAndKeepsDefaults) {
    auto dir = tempDir("missing");
    SystemConfig c;
    c.comBaud = 1;
    c.machineType = 5;  // not reset by reading
    ScriptedHost host;
    // A missing file gives false and one message. Reading resets the settings to their defaults,
    // so comBaud goes from 1 back to 9600, but it leaves machineType at 5.
    EXPECT_FALSE(readSystemConfig(dir / kConfigFileName, c, &host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can't open System Config data file.");
    EXPECT_EQ(c.comPort, 1);
    EXPECT_EQ(c.comBaud, 9600);
    EXPECT_EQ(c.topLight, -3);
    EXPECT_EQ(c.machineType, 5);
    std::filesystem::remove_all(dir);
}

TEST(SystemConfig, RefusedLineIsNamedAndWhatCameBeforeStays) {
    auto dir = tempDir("refused");
    const auto file = dir / kConfigFileName;
    // The 37 bytes end just after "COM_Check". The second line holds a NUL, and the third would
    // run past 4096 bytes, but reading stops at the first refusal.
    std::ofstream(file, std::ios::binary) << std::string("COM_Baud: 4800\nCOM_Port: 3\0\nCOM_Check", 37)
                                          << std::string(5000, 'x') << "\n";
    SystemConfig c;
    ScriptedHost host;
    EXPECT_FALSE(readSystemConfig(file, c, &host));
    ASSERT_EQ(host.messages.size(), 1u);
    // The message is kConfigFileMessage, a blank line, and then the lineErrorText form path:line:
    // reason.
    EXPECT_EQ(host.messages[0], std::string(kConfigFileMessage) + "\n\n" + file.string() + ":2: the line holds a NUL byte");
    // The line before the refused one is applied (COM_Baud 4800), but the refused line's COM_Port
    // 3 is not.
    EXPECT_EQ(c.comBaud, 4800);
    EXPECT_EQ(c.comPort, 1);
    std::filesystem::remove_all(dir);
}

TEST(SystemConfig, UnwritableFileShowsTheMessage) {
    ScriptedHost host;
    // A failed write shows the bare kConfigFileMessage, with no file name.
    EXPECT_FALSE(writeSystemConfig("/nonexistent-dir/ZETA900.SYS", SystemConfig{}, &host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], kConfigFileMessage);
}

TEST(SystemConfig, GarbageNeverCrashes) {
    // A fixed seed makes a failing round repeat. Each round writes up to 19 lines, about half
    // starting with a known key or marker, then up to 299 random bytes that can include NUL and
    // line ends.
    std::mt19937 rng(7);
    const std::string keys[] = {"Machine_Type: ", "RulerUnitX: ", "LanguageDLL: ", "GotoX7: ", "COM12_Device: ",
                                "Pass_Master: ", "RightAngleCompen: ", "C_Modify_TOL: ", "#END", "Rel5.1"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int lines = rng() % 20;
        for (int l = 0; l < lines; ++l) {
            if (rng() % 2) text += keys[rng() % 10];
            int n = rng() % 300;
            for (int i = 0; i < n; ++i) text += static_cast<char>(rng() % 256);
            text += '\n';
        }
        SystemConfig c;
        parseSystemConfig(text, c);
        // languageDll stays within 103 bytes however long the random word after the key is.
        EXPECT_LE(c.languageDll.size(), 103u);
        // The result is thrown away; the call only has to return.
        formatSystemConfig(c);
    }
}

TEST(SystemConfig, CircleMethodNormalisation) {
    // 1, 2, 101 and 102 are kept, and any other value becomes 101, the default that
    // formatSystemConfig writes.
    for (int v : {1, 2, 101, 102}) EXPECT_EQ(normalizedCircleMethod(v), v);
    for (int v : {0, 3, 5, 100, 103, -1}) EXPECT_EQ(normalizedCircleMethod(v), 101);
    EXPECT_EQ(machineTypeText(4), "AUTO X ,Y Axis");
    // A machine type with no text gives an empty string.
    EXPECT_EQ(machineTypeText(8), "");
}

}  // namespace
}  // namespace z9
