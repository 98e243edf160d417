// The emulated DOS's program services on their own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "tests/support/fake_pc.h"
#include "tests/support/fake_runner.h"

namespace {

// A DOS command tail is a count byte followed by the text and a carriage return that the count
// leaves out, so an empty tail is a zero count and the return alone.
const uint8_t empty_tail[] = {0, '\r'};

class ExecServices : public testing::Test {
  protected:
    // Gives the DOS's result code for one program start. The program first shrinks its own memory
    // block to its real end, as a load without that step gives 8. The starting 0xFFFF is no result
    // the tests expect, so a run that ends before the load cannot pass for the success code 0.
    uint16_t exec(const char* name) {
        uint16_t error = 0xFFFF;
        pc.run([&] {
            // Block sizes are counted in 16-byte paragraphs, so the difference of two segments is
            // already the size to ask for.
            dos::resize_memory(dos::program_psp_segment,
                               dos::program_end_segment - dos::program_psp_segment);
            error = dos::load_and_execute(name, block);
        });
        return error;
    }

    FakePc pc;
    FakeRunner runner;
    dos::ExecParameterBlock block = {nullptr, empty_tail, nullptr, nullptr};
};

// Calls the loader directly and not through `exec`, whose resize would hide the refusal. 8 is the
// DOS code for insufficient memory.
TEST_F(ExecServices, LoadingNeedsTheMemoryGivenBack) {
    uint16_t error = 0;
    pc.run([&] { error = dos::load_and_execute("Z:\\LS", block); });
    EXPECT_EQ(error, 8);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(ExecServices, ResizeRefusesWhatIsNoBlockOrTooMuch) {
    pc.run([] {
        // 9 is the DOS code for an invalid memory block: 0x1234 is no segment at which a block
        // starts.
        EXPECT_EQ(dos::resize_memory(0x1234, 1), 9);
        // 0xFFFF paragraphs are nearly 1 MB, more than the machine can give, while the 0x100 of
        // the next call are only 4096 bytes.
        EXPECT_EQ(dos::resize_memory(dos::program_psp_segment, 0xFFFF), 8);
        EXPECT_EQ(dos::resize_memory(dos::program_psp_segment, 0x100), 0);
    });
}

TEST_F(ExecServices, Dos1HasNeither) {
    pc.set_dos_version(1, 25);
    pc.run([&] {
        // 1 is the DOS code for an invalid function, as both calls came with DOS 2.0. The sizes
        // and names here are ones that later versions accept, so only the version can cause the
        // refusal.
        EXPECT_EQ(dos::resize_memory(dos::program_psp_segment, 0x100), 1);
        EXPECT_EQ(dos::load_and_execute("Z:\\LS", block), 1);
    });
}

// 2 means file not found, on drive Z as on a real drive; 11 means bad format, for a file that
// exists but holds no program image.
TEST_F(ExecServices, ResultsByName) {
    EXPECT_EQ(exec("Z:\\ls"), 0);
    EXPECT_EQ(exec("Z:\\nosuch"), 2);
    EXPECT_EQ(exec("A:\\NOSUCH.COM"), 2);
    pc.write_file("TEXT.COM", "just text");
    EXPECT_EQ(exec("A:\\TEXT.COM"), 11);
}

// A file's bytes may name the DOS's own programs, never a host program.
TEST_F(ExecServices, ImagesNameOnlyTheDosOwnPrograms) {
    const dos::ImageBytes ls = dos::drive_z_image("ls");
    // The size is passed along because an image is binary, and a string built from the pointer
    // alone would end at its first zero byte.
    pc.write_file("LS.COM", std::string(reinterpret_cast<const char*>(ls.data), ls.size));
    EXPECT_EQ(exec("LS.COM"), 11);
    EXPECT_TRUE(runner.runs.empty());
    const dos::ImageBytes command = dos::drive_z_image("COMMAND.COM");
    pc.write_file("SHELL.COM",
                  std::string(reinterpret_cast<const char*>(command.data), command.size));
    EXPECT_EQ(exec("SHELL.COM"), 0);
    // With the empty tail the interpreter's image becomes a host shell without arguments, even
    // under another file name.
    EXPECT_EQ(runner.runs, (std::vector<std::vector<std::string>>{{"/host/bin/sh"}}));
}

TEST_F(ExecServices, DriveZHoldsItsOwnAndTheHostPath) {
    pc.run([] {
        EXPECT_TRUE(dos::get_attributes("Z:\\COMMAND.COM").ok());
        EXPECT_TRUE(dos::get_attributes("z:\\chkdsk.com").ok());
        EXPECT_TRUE(dos::get_attributes("Z:\\ls").ok());
        EXPECT_FALSE(dos::get_attributes("Z:\\nosuch").ok());
        // The same name is found directly under the root, so what is refused here is the step
        // through the parent directory.
        EXPECT_FALSE(dos::get_attributes("Z:\\..\\ls").ok());
    });
}

// 26h copies the one prefix the running program reads: its tail and its environment's segment
// come along.
TEST_F(ExecServices, NewSegmentIsACopyOfTheRunningProgramsPrefix) {
    pc.set_command_tail("show macros");
    pc.run([] {
        constexpr dos::Segment segment = dos::program_end_segment;
        dos::create_program_segment(segment);
        const auto* copy =
            reinterpret_cast<const dos::ProgramSegmentBlock*>(dos::memory_at(segment, 0));
        const dos::ProgramSegmentPrefix own = dos::program_segment_prefix();
        // Compares the whole tail field, with the bytes behind the carriage return, and not just
        // the counted text.
        EXPECT_EQ(std::memcmp(copy->command_tail, own.command_tail, sizeof copy->command_tail), 0);
        // 0xCD is the opcode of INT, with which a DOS program prefix begins.
        EXPECT_EQ(copy->terminate_call[0], 0xCD);
        // On two char pointers EXPECT_EQ compares addresses: the copied segment must lead to the
        // very same environment, not to one with equal text.
        EXPECT_EQ(reinterpret_cast<const char*>(dos::memory_at(copy->environment, 0)),
                  own.environment);
        EXPECT_STREQ(own.environment, "PATH=Z:\\");
    });
}

// The terminate address of a started image is where MS-DOS resumes its starter.
TEST_F(ExecServices, StartedImageEndsThroughItsTerminateAddress) {
    // Static, so that lambdas without captures can count in it. It is set to 0 separately because
    // the initializer runs only once in the process, even if the test is repeated.
    static int resumed = 0;
    resumed = 0;
    pc.run([] {
        constexpr dos::Segment segment = dos::program_end_segment;
        dos::create_program_segment(segment);
        auto* psp = reinterpret_cast<dos::ProgramSegmentBlock*>(dos::memory_at(segment, 0));
        EXPECT_EQ(psp->top_of_memory, dos::memory_top);
        // Must come after the prefix is created and before the start, since the started image ends
        // through this field.
        psp->terminate_address = dos::far_address_of([] { ++resumed; });
        const dos::ImageBytes image = dos::drive_z_image("CHKDSK.COM");
        // A COM image lies at offset 0x100, right behind the 256 bytes of its prefix.
        std::memcpy(dos::memory_at(segment, 0x100), image.data, image.size);
        dos::start_program(segment);
    });
    EXPECT_EQ(resumed, 1);
    EXPECT_NE(pc.screen().find("bytes total disk space"), std::string::npos);
}

}  // namespace
