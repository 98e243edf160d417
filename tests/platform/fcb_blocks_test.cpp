// The FCB record services read their host file ahead and write it behind in blocks: what a
// program sees of records, positions, the partial last record, the close and the errors stays
// as with one host call a record.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/host/file_blocks.h"
#include "tests/support/fake_pc.h"

namespace {

constexpr size_t block = host::FileBlocks::block_size;

dos::Fcb fcb_named(const char* name11) {
    dos::Fcb fcb = {};
    std::memcpy(fcb.name, name11, 11);
    return fcb;
}

// Bytes that differ from record to record and block to block.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

class FcbBlocks : public ::testing::Test {
  protected:
    void SetUp() override { dos::set_disk_transfer_area(area); }  // 1Ah

    dos::Fcb created(const char* name11) {
        dos::Fcb fcb = fcb_named(name11);
        EXPECT_EQ(dos::create_file(fcb), 0);  // 16h
        return fcb;
    }

    uint8_t write_record(dos::Fcb& fcb, const std::string& bytes, size_t at) {
        std::memcpy(area, bytes.data() + at, sizeof area);
        return dos::sequential_write(fcb);  // 15h
    }

    // Every record of the file through the FCB, as far as the read says there are any.
    std::string read_all(dos::Fcb& fcb) {
        std::string got;
        for (;;) {
            const uint8_t result = dos::sequential_read(fcb);  // 14h
            if (result == 1) {
                return got;
            }
            got.append(reinterpret_cast<char*>(area), sizeof area);
            if (result != 0) {
                EXPECT_EQ(result, 3);
                return got;
            }
        }
    }

    // What a handle reads of the file now, as another program's look would see it.
    std::string through_a_handle(const char* name) {
        auto opened = dos::open_handle(name, 0);  // 3Dh
        EXPECT_TRUE(opened.ok());
        std::string got;
        char buffer[4096];
        for (;;) {
            auto read = dos::read_handle(opened.value, buffer, sizeof buffer);  // 3Fh
            if (!read.ok() || read.value == 0) {
                break;
            }
            got.append(buffer, read.value);
        }
        dos::close_handle(opened.value);  // 3Eh
        return got;
    }

    FakePc pc;
    uint8_t area[128] = {};
};

TEST_F(FcbBlocks, RecordsAcrossBlocksReadBackWithThePartialLastRecordFilledWithZeros) {
    const std::string bytes = pattern(3 * block + 1000 + 37);
    pc.write_file("BIG.BIN", bytes);
    dos::Fcb fcb = fcb_named("BIG     BIN");
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    const std::string got = read_all(fcb);
    ASSERT_EQ(got.size() % 128, 0u);
    EXPECT_EQ(got.substr(0, bytes.size()), bytes);
    EXPECT_EQ(got.substr(bytes.size()), std::string(got.size() - bytes.size(), '\0'));
    EXPECT_EQ(dos::sequential_read(fcb), 1) << "and at the end it stays there";
    dos::close_file(fcb);  // 10h
}

TEST_F(FcbBlocks, APositionSetByTheProgramReadsThatRecord) {
    const std::string bytes = pattern(2 * block);
    pc.write_file("SEEK.BIN", bytes);
    dos::Fcb fcb = fcb_named("SEEK    BIN");
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    for (uint16_t record : {700, 3, 1023, 0, 512}) {
        fcb.current_block = record / 128;
        fcb.current_record = static_cast<uint8_t>(record % 128);
        ASSERT_EQ(dos::sequential_read(fcb), 0);  // 14h
        EXPECT_EQ(std::string(reinterpret_cast<char*>(area), 128), bytes.substr(record * 128, 128))
            << record;
    }
    dos::close_file(fcb);  // 10h
}

TEST_F(FcbBlocks, RecordsWrittenBehindReachTheFileBeforeAnythingElseLooksAtIt) {
    const std::string bytes = pattern(block + 4 * 128);
    dos::Fcb fcb = created("OUT     BIN");
    for (size_t at = 0; at < bytes.size(); at += 128) {
        ASSERT_EQ(write_record(fcb, bytes, at), 0);
    }
    EXPECT_EQ(through_a_handle("OUT.BIN"), bytes) << "before the close";
    dos::Fcb reader = fcb_named("OUT     BIN");
    ASSERT_EQ(write_record(fcb, bytes, 0), 0);  // one more record, held again
    ASSERT_EQ(dos::open_file(reader), 0);       // 0Fh
    EXPECT_EQ(reader.file_size, bytes.size() + 128);
    EXPECT_EQ(dos::close_file(fcb), 0);  // 10h
    EXPECT_EQ(pc.read_file("OUT.BIN"), bytes + bytes.substr(0, 128));
    dos::close_file(reader);  // 10h
}

TEST_F(FcbBlocks, AReadAheadSeesWhatWasWrittenSinceThroughAnotherFcb) {
    const std::string bytes = pattern(4 * 128);
    pc.write_file("BOTH.BIN", bytes);
    dos::Fcb reader = fcb_named("BOTH    BIN");
    dos::Fcb writer = fcb_named("BOTH    BIN");
    ASSERT_EQ(dos::open_file(reader), 0);        // 0Fh
    ASSERT_EQ(dos::open_file(writer), 0);        // 0Fh
    ASSERT_EQ(dos::sequential_read(reader), 0);  // 14h: the whole file is read ahead
    const std::string changed(128, 'c');
    writer.current_record = 1;
    ASSERT_EQ(write_record(writer, changed, 0), 0);
    ASSERT_EQ(dos::sequential_read(reader), 0);  // 14h
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area), 128), changed);
    dos::close_file(writer);  // 10h
    dos::close_file(reader);  // 10h
}

TEST_F(FcbBlocks, RewritingRecordsOutOfOrderKeepsEveryOneWhereItWasWritten) {
    const std::string bytes = pattern(8 * 128);
    dos::Fcb fcb = created("MIX     BIN");
    for (uint8_t record : {0, 1, 2, 6, 7, 3, 4, 5, 1}) {
        fcb.current_block = 0;
        fcb.current_record = record;
        ASSERT_EQ(write_record(fcb, bytes, record * 128u), 0);
    }
    fcb.current_record = 2;
    ASSERT_EQ(dos::sequential_read(fcb), 0);  // 14h, through the same FCB
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area), 128), bytes.substr(256, 128));
    EXPECT_EQ(dos::close_file(fcb), 0);  // 10h
    EXPECT_EQ(pc.read_file("MIX.BIN"), bytes);
}

// The host refuses to let a file grow past a limit, as a full disk would.
class FileSizeLimit : public FcbBlocks {
  protected:
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() override {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    void limit(rlim_t bytes) {
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(FileSizeLimit, TheWriteThatMeetsTheLimitFailsItself) {
    limit(300);
    const std::string bytes = pattern(3 * 128);
    dos::Fcb fcb = created("FULL    BIN");
    EXPECT_EQ(write_record(fcb, bytes, 0), 0);
    EXPECT_EQ(write_record(fcb, bytes, 128), 0);
    EXPECT_EQ(write_record(fcb, bytes, 256), 1) << "disk full, at the third record";
    EXPECT_EQ(fcb.current_record, 2);
    dos::close_file(fcb);  // 10h
    EXPECT_EQ(pc.read_file("FULL.BIN"), bytes.substr(0, 256));
}

TEST_F(FileSizeLimit, RecordsHeldWhenTheLimitCameFailTheClose) {
    const std::string bytes = pattern(3 * 128);
    dos::Fcb fcb = created("LATE    BIN");
    for (size_t at = 0; at < bytes.size(); at += 128) {
        ASSERT_EQ(write_record(fcb, bytes, at), 0);
    }
    limit(300);
    EXPECT_EQ(dos::close_file(fcb), 0xFF);  // 10h
}

}  // namespace
