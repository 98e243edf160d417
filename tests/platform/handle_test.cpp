// Handle services on files, paths and devices.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/devices.h"
#include "platform/dos/dos.h"
#include "tests/support/fake_pc.h"

namespace {

// Collects everything from the handle's current pointer on, 64 bytes at a time, until a read gives
// 0 bytes, the end of a file. The pointer is left at the end. It suits files: a read of a COM port
// waits for a first byte instead of giving 0.
std::string read_all(dos::Handle h) {
    std::string text;
    char buffer[64];
    for (;;) {
        auto read = dos::read_handle(h, buffer, sizeof buffer);  // 3Fh
        EXPECT_TRUE(read.ok());
        if (read.value == 0) {
            return text;
        }
        text.append(buffer, read.value);
    }
}

// GoogleTest builds the fixture anew for each test, so each starts with its own FakePc, without
// the files, screen text or line traffic of the test before.
class Handles : public ::testing::Test {
  protected:
    FakePc pc;
};

TEST_F(Handles, CreateWriteSeekReadClose) {
    auto created = dos::create_handle("notes.txt", 0);  // 3Ch
    ASSERT_TRUE(created.ok());
    // The five standard handles stay open, the printer's being the highest, so a new file must get
    // a number above it.
    EXPECT_GT(created.value, dos::printer_handle);
    auto written = dos::write_handle(created.value, "hello world", 11);  // 40h
    EXPECT_EQ(written.value, 11);
    // Seeking 0 bytes from the end returns the new pointer, which is the file's length.
    auto end = dos::seek_handle(created.value, 0, dos::seek_end);  // 42h
    EXPECT_EQ(end.value, 11u);
    // Offset 6 is just past "hello ", so the read that follows must start at the pointer and give
    // only "world".
    EXPECT_EQ(dos::seek_handle(created.value, 6, dos::seek_start).value, 6u);  // 42h
    EXPECT_EQ(read_all(created.value), "world");
    EXPECT_EQ(dos::close_handle(created.value), 0);                          // 3Eh
    // The first close freed the handle, so the same number is now refused.
    EXPECT_EQ(dos::close_handle(created.value), dos::error_invalid_handle);  // 3Eh
    EXPECT_EQ(pc.files(), std::vector<std::string>{"NOTES.TXT"});
}

TEST_F(Handles, AWriteOfNothingCutsTheFileAtThePointer) {
    pc.write_file("cut.txt", "0123456789");
    auto opened = dos::open_handle("CUT.TXT", dos::access_read_write);  // 3Dh
    ASSERT_TRUE(opened.ok());
    // The pointer stands at 4 when the empty write comes, so bytes 0 to 3 stay and "456789" goes.
    dos::seek_handle(opened.value, 4, dos::seek_start);  // 42h
    dos::write_handle(opened.value, "", 0);              // 40h
    dos::close_handle(opened.value);                     // 3Eh
    EXPECT_EQ(pc.read_file("cut.txt"), "0123");
}

TEST_F(Handles, AccessModesAreEnforced) {
    pc.write_file("ro.txt", "data");
    auto reading = dos::open_handle("ro.txt", dos::access_read);  // 3Dh
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(dos::write_handle(reading.value, "x", 1).error, dos::error_access_denied);  // 40h
    // The reading handle is still open here: a second open of the same file gets a handle with an
    // access mode of its own.
    auto writing = dos::open_handle("ro.txt", dos::access_write);                         // 3Dh
    ASSERT_TRUE(writing.ok());
    char c;
    EXPECT_EQ(dos::read_handle(writing.value, &c, 1).error, dos::error_access_denied);  // 3Fh
    // The file exists, so it is the mode alone that is refused; read, write and read-write are the
    // valid ones.
    EXPECT_EQ(dos::open_handle("ro.txt", 3).error, dos::error_invalid_access);          // 3Dh
}

// One path and the outcome of opening it. Files that must open hold "found", so opening the wrong
// one, such as the file with "hidden", shows up too.
struct PathCase {
    const char* path;
    uint16_t error;  // of 3Dh; 0: it opens and reads "found"
};

class HandlePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(HandlePaths, ResolveInsideTheDriveOnly) {
    FakePc pc;
    std::string root = pc.drive_path('A');
    // The host names are in mixed case on purpose: the cases ask for them in upper and lower case,
    // and the host's own file system may tell these apart.
    ASSERT_EQ(::mkdir((root + "/Sub").c_str(), 0755), 0);
    pc.write_file("Sub/Inner.Txt", "found");
    pc.write_file("top.txt", "found");
    // Its base name has 14 characters where a DOS name has room for 8, so no DOS path reaches this
    // file, not even its exact host name.
    pc.write_file("long_host_name.txt", "hidden");
    // Both links point at things outside the drive's directory, so following either would let a
    // DOS path leave the drive.
    ASSERT_EQ(::symlink("/etc/passwd", (root + "/PASSWD").c_str()), 0);
    ASSERT_EQ(::symlink("/etc", (root + "/ETC").c_str()), 0);
    // Only A and B exist in this test, which is why the case on drive C ends in a path error.
    pc.add_drive('B');
    pc.write_file("b.txt", "found", 'B');

    auto opened = dos::open_handle(GetParam().path, dos::access_read);  // 3Dh
    EXPECT_EQ(opened.error, GetParam().error);
    if (opened.ok()) {
        EXPECT_EQ(read_all(opened.value), "found");
        dos::close_handle(opened.value);  // 3Eh
    }
}

// A missing last part gives "file not found"; a directory part that is missing or is a file, as in
// top.txt\x, gives "path not found". A part of ".." is refused even where it would stay on the
// drive, as in sub\..\top.txt, while "." is passed over. The name topxxxxxxxxx.txtxx is cut to
// TOPXXXXX.TXT, which must not match top.txt. A directory opened as a file is denied, and a
// wildcard is a path error.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlePaths,
    ::testing::Values(PathCase{"A:\\SUB\\INNER.TXT", 0}, PathCase{"sub/inner.txt", 0},
                      PathCase{"\\sub\\.\\inner.txt", 0}, PathCase{"a:top.txt", 0},
                      PathCase{"A:/TOP.TXT", 0}, PathCase{"B:\\B.TXT", 0},
                      PathCase{"topxxxxxxxxx.txtxx", dos::error_file_not_found},
                      PathCase{"top.txt\\x", dos::error_path_not_found},
                      PathCase{"sub\\..\\top.txt", dos::error_path_not_found},
                      PathCase{"..\\top.txt", dos::error_path_not_found},
                      PathCase{"long_host_name.txt", dos::error_file_not_found},
                      // A link leaving the drive holds its name but opens nothing.
                      PathCase{"PASSWD", dos::error_access_denied},
                      PathCase{"ETC\\PASSWD", dos::error_path_not_found},
                      PathCase{"C:\\TOP.TXT", dos::error_path_not_found},
                      PathCase{"missing.txt", dos::error_file_not_found},
                      PathCase{"SUB", dos::error_access_denied},
                      PathCase{"a*.txt", dos::error_path_not_found}));

// The base is cut to 8 characters and the extension to 3, without an error: "verylongname.text"
// becomes VERYLONG.TEX.
TEST_F(Handles, LongNamesAreCutAsMsDosCutsThem) {
    auto created = dos::create_handle("verylongname.text", 0);  // 3Ch
    ASSERT_TRUE(created.ok());
    dos::close_handle(created.value);  // 3Eh
    EXPECT_EQ(pc.files(), std::vector<std::string>{"VERYLONG.TEX"});
}

TEST_F(Handles, AttributesAndCurrentDirectory) {
    pc.write_file("f.txt", "");
    ::mkdir((pc.drive_path('A') + "/DIR").c_str(), 0755);
    // 0x20 is the archive attribute of a plain file, 0x10 below that of a directory.
    EXPECT_EQ(dos::get_attributes("F.TXT").value, 0x20);                                // 43h
    EXPECT_EQ(dos::get_attributes("dir").value, 0x10);                                  // 43h
    EXPECT_EQ(dos::get_attributes("nothing").error, dos::error_file_not_found);         // 43h
    // The test adds no drive Z, yet these two programs are found there; a name it does not hold is
    // still an error.
    EXPECT_TRUE(dos::get_attributes("Z:\\COMMAND.COM").ok());                           // 43h
    EXPECT_TRUE(dos::get_attributes("z:\\chkdsk.com").ok());                            // 43h
    EXPECT_EQ(dos::get_attributes("Z:\\NOSUCH.EXE").error, dos::error_file_not_found);  // 43h
    // The text put in beforehand shows that the call really writes the empty string, which stands
    // for the root directory.
    char directory[64] = "garbage";
    EXPECT_TRUE(dos::get_current_directory(0, directory).ok());  // 47h
    EXPECT_STREQ(directory, "");
    // Drive 0 is the current one and 1 is A, so 3 means C, which this machine lacks.
    EXPECT_EQ(dos::get_current_directory(3, directory).error, dos::error_invalid_drive);  // 47h
}

TEST_F(Handles, TooManyOpen) {
    pc.write_file("f.txt", "");
    int opened = 0;
    // Nothing is closed in the loop, and each open of the same file takes one more handle, until
    // the table is full.
    for (;;) {
        auto result = dos::open_handle("f.txt", dos::access_read);  // 3Dh
        if (!result.ok()) {
            EXPECT_EQ(result.error, dos::error_too_many_open);
            break;
        }
        ++opened;
    }
    EXPECT_EQ(opened, 15) << "20 handles, 5 of them standard";
}

TEST_F(Handles, FileInputStatusIsReadyUntilTheEnd) {
    pc.write_file("f.txt", "ab");
    auto opened = dos::open_handle("f.txt", dos::access_read);  // 3Dh
    EXPECT_TRUE(dos::input_ready(opened.value).value);          // 44h/06h
    // Reading everything moves the pointer to the end, which is what turns the status to not
    // ready.
    read_all(opened.value);
    EXPECT_FALSE(dos::input_ready(opened.value).value);  // 44h/06h
    // Control channels belong to devices, so a file handle is refused before the null buffer can
    // matter.
    EXPECT_EQ(dos::read_control_channel(opened.value, nullptr, 0).error,
              dos::error_invalid_function);  // 44h/02h
}

TEST(Devices, AreFoundByNameWithOrWithoutColonOrExtension) {
    // Case, colon, extension and directory are all ignored, so a device name wins over a file of
    // that name in any directory. AUX is another name for COM1.
    for (const char* name : {"COM1", "com1:", "Com1.txt", "A:\\DIR\\COM1", "AUX"}) {
        EXPECT_EQ(dos::device_named(name), dos::device_named("COM1")) << name;
    }
    EXPECT_EQ(dos::device_named("LPT1"), dos::device_named("PRN"));
    // The whole base name must match: beginning with COM1 or COM is not enough.
    EXPECT_EQ(dos::device_named("COM10"), dos::no_device);
    EXPECT_EQ(dos::device_named("COMMAND.COM"), dos::no_device);
}

TEST_F(Handles, ComPortsReadWhatArrivedAndSendBreaks) {
    auto port = dos::open_handle("COM1", dos::access_read_write);  // 3Dh
    ASSERT_TRUE(port.ok());
    EXPECT_FALSE(dos::input_ready(port.value).value);  // 44h/06h
    pc.com1().deliver("ping");
    EXPECT_TRUE(dos::input_ready(port.value).value);  // 44h/06h
    char buffer[16];
    // A read may take part of what arrived; "ing" stays queued for the control channel.
    EXPECT_EQ(dos::read_handle(port.value, buffer, 1).value, 1);  // 3Fh
    EXPECT_EQ(buffer[0], 'p');
    EXPECT_EQ(dos::read_control_channel(port.value, buffer, 16).value, 3);  // 44h/02h
    EXPECT_EQ(std::string(buffer, 3), "ing");
    // With nothing queued the control read returns 0 at once, where a plain read would wait.
    EXPECT_EQ(dos::read_control_channel(port.value, buffer, 16).value, 0);  // 44h/02h
    EXPECT_EQ(dos::write_handle(port.value, "pong", 4).value, 4);           // 40h
    EXPECT_EQ(pc.com1().sent(), "pong");
    // The request goes by the control channel and shows on the line as a single break.
    EXPECT_EQ(dos::write_control_channel(port.value, "\x06\x08", 2).value, 2);  // 44h/03h
    EXPECT_EQ(pc.com1().breaks(), 1);
}

TEST_F(Handles, StandardAuxHandleIsCom1AndAPeerAnswers) {
    // The peer answers from within the write, once it sees the carriage return. The reply is thus
    // queued before the control read, which does not wait for it.
    pc.com1().on_write([](uint8_t c, FakeLine& line) {
        if (c == '\r') {
            line.deliver("OK\r");
        }
    });
    dos::write_handle(dos::aux_handle, "AT\r", 3);  // 40h
    char buffer[8];
    auto read = dos::read_control_channel(dos::aux_handle, buffer, sizeof buffer);  // 44h/02h
    EXPECT_EQ(std::string(buffer, read.value), "OK\r");
}

TEST_F(Handles, AReadOfAComPortWaitsForItsFirstByte) {
    auto port = dos::open_handle("COM2", dos::access_read_write);  // 3Dh
    int polls = 0;
    // The idle callback runs while the read waits, and the fifth call delivers the bytes.
    pc.com2().on_idle([&](FakeLine& line) {
        if (++polls == 5) {
            line.deliver("late");
        }
    });
    char buffer[8];
    auto read = dos::read_handle(port.value, buffer, sizeof buffer);  // 3Fh
    // The read ends with the 4 bytes there are and does not wait to fill all 8.
    EXPECT_EQ(std::string(buffer, read.value), "late");
    EXPECT_EQ(polls, 5);
}

TEST_F(Handles, APortWiredToNothingCannotBeOpened) {
    // The ports are wired separately, so COM1 fails to open while COM2 still does.
    pc.com1().set_connected(false);
    EXPECT_FALSE(dos::open_handle("COM1", dos::access_read_write).ok());  // 3Dh
    EXPECT_TRUE(dos::open_handle("COM2", dos::access_read_write).ok());   // 3Dh
}

TEST_F(Handles, PrinterNulAndConsole) {
    auto printer = dos::open_handle("PRN", dos::access_write);  // 3Dh
    dos::write_handle(printer.value, "page\f", 5);              // 40h
    EXPECT_EQ(pc.printer(), "page\f");
    // Creating a device name opens the device. NUL takes all 4 bytes and then reads as ended, and
    // the empty file list below shows that no file was made.
    auto nul = dos::create_handle("nul", 0);                      // 3Ch
    EXPECT_EQ(dos::write_handle(nul.value, "gone", 4).value, 4);  // 40h
    char c;
    EXPECT_EQ(dos::read_handle(nul.value, &c, 1).value, 0);  // 3Fh
    dos::write_handle(dos::stdout_handle, "shown", 5);       // 40h
    EXPECT_EQ(pc.screen(), "shown");
    EXPECT_TRUE(pc.files().empty());
}

// Standard error is the host's, and no name opens it.
TEST_F(Handles, StandardErrorGoesToTheHostsStandardError) {
    EXPECT_EQ(dos::write_handle(dos::stderr_handle, "why\r\n", 5).value, 5);  // 40h
    EXPECT_EQ(pc.errors(), "why\r\n");
    // Unlike standard output, this handle must leave the DOS screen alone.
    EXPECT_EQ(pc.screen(), "");
    EXPECT_FALSE(dos::open_handle("", dos::access_write).ok());  // 3Dh
}

TEST_F(Handles, DeviceInformationTellsDevicesFilesAndTheirEnd) {
    const auto console = dos::device_information(dos::stdin_handle);  // 44h/00h
    ASSERT_TRUE(console.ok());
    EXPECT_EQ(console.value, dos::device_bit | dos::input_not_ended_bit);
    auto created = dos::create_handle("notes.txt", 0);           // 3Ch
    // A file on drive A has the device bit clear and drive number 0, so the whole word is 0.
    EXPECT_EQ(dos::device_information(created.value).value, 0);  // 44h/00h
    // 40 lies beyond the 20 handles there are.
    EXPECT_FALSE(dos::device_information(40).ok());              // 44h/00h
}

TEST_F(Handles, ConsoleReadTakesALineWithEditing) {
    // The backspace removes the x, so the finished line is "abc" with CR LF. The first read takes
    // 2 of its 5 bytes, and the second gets the other 3 without more typing.
    pc.type("abx\bc\r");
    char buffer[16];
    auto read = dos::read_handle(dos::stdin_handle, buffer, 2);  // 3Fh
    EXPECT_EQ(std::string(buffer, read.value), "ab");
    read = dos::read_handle(dos::stdin_handle, buffer, sizeof buffer);  // 3Fh
    EXPECT_EQ(std::string(buffer, read.value), "c\r\n");
    // The echo erases a character with backspace, space, backspace, and the typed CR is shown as
    // CR LF.
    EXPECT_EQ(pc.screen(), "abx\b \bc\r\n");
}

// A build's own COM1: here one whose control channel answers with a fixed text.
class ScriptedPort : public dos::Device {
  public:
    dos::Result<uint16_t> read(uint8_t*, uint16_t) override { return {0, 0}; }
    dos::Result<uint16_t> write(const uint8_t*, uint16_t count) override { return {count, 0}; }
    bool input_ready() override { return true; }
    dos::Result<uint16_t> read_control(uint8_t* buffer, uint16_t count) override {
        // The copy is held to the smaller of count and 3, so it overruns neither the caller's
        // buffer nor the text: a count of 2 gives "ow".
        std::memcpy(buffer, "own", std::min<uint16_t>(count, 3));
        return {std::min<uint16_t>(count, 3), 0};
    }
};

TEST_F(Handles, ABuildMayInstallItsOwnDevice) {
    ScriptedPort own;
    // The standard AUX handle was there before this call, yet it must reach the new device through
    // COM1.
    dos::install_device("COM1", &own);
    char buffer[8];
    auto read = dos::read_control_channel(dos::aux_handle, buffer, 8);  // 44h/02h through AUX
    // The device is a local object, so it is taken out again before it goes out of scope.
    dos::install_device("COM1", nullptr);
    EXPECT_EQ(std::string(buffer, read.value), "own");
}

}  // namespace
