// RECEIVE against a scripted sender: exact file lengths, names made legal, renaming on a
// collision, hostile file headers, the printer and the screen, repeated and misnumbered
// packets, cancellations, every failure text.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "tests/support/file_size_limit.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/receive_file.h"
#include "transfer/transfer_counters.h"

namespace tarnel::test {
namespace {

// What the sender does with an answer of the program, or false to send its next packet when
// the answer is an acknowledgement.
using Intercept = std::function<bool(const PeerPacket&)>;

// Plays the sending side from a list of ready-made packets. An acknowledgement from the program
// releases the next packet, so the script advances at the program's pace. A test that needs
// another reaction installs an intercept, which sees an answer first and can keep it from the
// default handling.
class Receive : public TransferTest {
  protected:
    // The packets go one by one, each once the one before is acknowledged.
    void sender_sends(std::vector<std::string> packets) {
        // The first packet is queued at once, before session() runs the program, and waits on the
        // line for it. Resetting the position lets a test start a second script; an installed
        // intercept stays in force.
        script_ = std::move(packets);
        next_ = 0;
        send_next();
    }
    void sender_sends_files(const std::vector<OutgoingFile>& files) {
        sender_sends(packets_sending(files));
    }
    void intercept(Intercept handler) { intercept_ = std::move(handler); }
    void send_next() {
        // Past the end of the script this does nothing, so the acknowledgement of the last packet
        // brings no further traffic.
        if (next_ < script_.size()) {
            queue(script_[next_++]);
        }
    }

    // The program's answers, as types.
    std::string answers() const { return peer.types_received(); }

    ScriptedPeer peer{pc.com1(), [this](const PeerPacket& packet, ScriptedPeer&) {
                          if (intercept_ && intercept_(packet)) {
                              return;
                          }
                          // A NAK gets no answer by default: a test that expects one has to resend
                          // or go on in its intercept, or the sender falls silent.
                          if (packet.type == 'Y') {
                              send_next();
                          }
                      }};

  private:
    std::vector<std::string> script_;
    size_t next_ = 0;
    // Empty until a test sets it; the callback checks for that before calling.
    Intercept intercept_;
};

// The term i / 5 keeps the pattern from repeating every 256 bytes, so exchanged or repeated
// records are noticed. With seed 1, byte 0 is 7 and byte 256 is 7936 + 7 + 51 modulo 256, which is
// 58. A shorter text with the same seed is a prefix of a longer one, which the full-disk test
// relies on.
std::string bytes_of(size_t length, int seed) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>((i * 31 + seed * 7 + i / 5) % 256);
    }
    return bytes;
}

TEST_F(Receive, FilesArriveWithTheirExactLengths) {
    std::vector<OutgoingFile> files;
    int seed = 0;
    // The sizes lie around the 128-byte record: no data, a single byte, one short of a record,
    // exactly one, one more, and seven records with 104 bytes left over. Padding to whole records
    // would show in all but 0 and 128.
    for (size_t size : {0, 1, 127, 128, 129, 1000}) {
        files.push_back({"F" + std::to_string(size) + ".BIN", bytes_of(size, ++seed)});
    }
    sender_sends_files(files);
    const std::string screen = session("receive\r");
    for (const OutgoingFile& file : files) {
        EXPECT_EQ(pc.read_file(file.name), file.contents) << file.name;
    }
    EXPECT_TRUE(shows(screen, "Receiving: In progress"));
    EXPECT_TRUE(shows(screen, "Completed"));
    // One acknowledgement for each packet, the break included, and no NAK among them.
    EXPECT_EQ(answers(), std::string(packets_sending(files).size(), 'Y'));
    // Every packet in sequence but the break.
    EXPECT_EQ(transfer_counters.packets, packets_sending(files).size() - 1);
}

TEST_F(Receive, EofCtrlZAddsOneAfterTheData) {
    sender_sends_files({{"SHORT.TXT", "short"}, {"FULL.BIN", bytes_of(128, 1)}});
    session("set eof ctrl-z\rreceive\r");
    EXPECT_EQ(pc.read_file("SHORT.TXT"), "short\x1A");
    // A file of whole records gets a record of its own for the Control-Z.
    EXPECT_EQ(pc.read_file("FULL.BIN"), bytes_of(128, 1) + "\x1A");
}

// One row of the table of names: the header as sent, and what must become of it on the drive and
// on the screen.
struct NameCase {
    const char* header;
    const char* stored;  // the host file's name
    const char* shown;   // on the status screen
};

class ReceivedName : public Receive, public testing::WithParamInterface<NameCase> {};

TEST_P(ReceivedName, IsMadeLegal) {
    const NameCase& c = GetParam();
    sender_sends_files({{c.header, "contents"}});
    const std::string screen = session("receive\r");
    // The whole listing is compared, so a second file under the unchanged name would fail the test
    // too.
    EXPECT_EQ(pc.files(), std::vector<std::string>{c.stored});
    EXPECT_EQ(pc.read_file(c.stored), "contents");
    // Starting the match at the ^U line pins the beginning of the name field; otherwise
    // "VERYLONG.PAS" would also be found behind an unwanted "AS".
    EXPECT_TRUE(shows(screen, std::string("^U\r\n") + c.shown)) << screen;
}

// The "AS" form is expected where a character was replaced by X or the name part was empty.
// Upper-casing and cutting to eight and three characters show the stored name alone:
// "verylongname.pas" gives "VERYLONG.PAS". Two spaces after some names make sure that nothing
// follows them. In "a.b.c" the first dot separates the extension and the second turns into X.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceivedName,
    testing::Values(NameCase{"my file.text", "MYXFILE.TEX", "my file.text AS MYXFILE.TEX"},
                    NameCase{"verylongname.pas", "VERYLONG.PAS", "VERYLONG.PAS"},
                    NameCase{"lower.c", "LOWER.C", "LOWER.C  "},
                    NameCase{"B:X.Y", "BXX.Y", "B:X.Y AS BXX.Y  "},
                    NameCase{"a.b.c", "A.BXC", "a.b.c AS A.BXC"},
                    NameCase{"$&#!%'()-{}_^~@.~", "$&#!%'().~", "$&#!%'().~  "},
                    // An empty name part gets the name X.
                    NameCase{".profile", "X.PRO", ".profile AS X.PRO"},
                    NameCase{"", "X", " AS X"}));

// The four characters in the loop pass unchanged with a major version of 0 and become X with 3.
// The replacement also sets name_given, so the function has an effect besides its result.
TEST(LegalNameCharacter, DependsOnTheDosVersion) {
    for (const char c : std::string("<>\\|")) {
        process.dos_major = 0;
        EXPECT_EQ(legal_name_character(c), c) << c;
        process.dos_major = 3;
        // Cleared before the call so that the 1 checked below comes from this character and not
        // from the one before.
        parser_flags.name_given = 0;
        EXPECT_EQ(legal_name_character(c), 'X') << c;
        EXPECT_EQ(parser_flags.name_given, 1);
    }
    // dos_major is still 3 from the loop. The dot is in this list too, so the one dot that
    // separates name and extension has to be handled by the caller and not passed through this
    // function.
    for (const int c : {0x20, 0x2E, 0x3A, 0x2F, 0x2A, 0x3F, 0x60, 0x80, 0xFF, 0x01, 0x7F}) {
        EXPECT_EQ(legal_name_character(static_cast<uint8_t>(c)), 'X') << c;
    }
    EXPECT_EQ(legal_name_character('q'), 'Q');
}

// A header can name no place outside the drive's directory, no device, and with WARNING on
// no file that is there already.
class HostileHeader : public Receive, public testing::WithParamInterface<const char*> {};

// Fills the drive with files the mapped names may collide with, receives one file under a hostile
// header, and then checks three things: nothing appeared beside the drive, the old files are
// untouched, and the contents arrived once under a name of legal characters.
TEST_P(HostileHeader, StaysInsideTheDriveAndOverwritesNothing) {
    const std::filesystem::path outer = nested_drive().parent_path();
    // Files of the names the mapping may give.
    const std::vector<std::string> present = {"X", "XXX", "X.XXX", "ETC", "CON", "AAAAAAAA"};
    for (const std::string& name : present) {
        pc.write_file(name, "was here");
    }
    sender_sends_files({{GetParam(), "hostile"}});
    session("receive\r");
    // The parent directory may hold one entry, the drive's own directory. A file written through
    // ".." would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outer),
                            std::filesystem::directory_iterator()),
              1);
    for (const std::string& name : present) {
        EXPECT_EQ(pc.read_file(name), "was here") << name;
    }
    int received = 0;
    for (const std::string& name : pc.files()) {
        // The set has no slash, backslash, colon, control character, lower-case letter or byte
        // above 7Fh.
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$&#!%'()-{}_^~@."),
                  std::string::npos)
            << name;
        received += pc.read_file(name) == "hostile";
    }
    // Exactly one file has the new contents: a refused or lost file would give 0, one stored under
    // two names 2.
    EXPECT_EQ(received, 1);
}

// The headers try relative and absolute paths, drive letters, an escape sequence, bytes above 7Fh,
// empty and very short names, DOS device names with and without an extension, and a name far
// longer than eight characters.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileHeader,
    testing::Values("../../etc/passwd", "/etc/passwd", "..", "C:\\WINDOWS\\X.SYS", "A:X",
                    "\x1B[2J\x07", "\xFF\xFE\x80.\x81", "", "x", "xxx.xxx", "CON", "con.txt", "aux",
                    "PRN", "NUL.X",
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));

TEST_F(Receive, ADeviceNameFromAHeaderIsRenamedEvenWithoutWarning) {
    sender_sends_files({{"AUX", "not for the line"}});
    pc.com1().take_sent();
    session("set warning off\rreceive\r");
    // The new name follows the rule for collisions: the last character of the name part becomes an
    // ampersand.
    EXPECT_EQ(pc.read_file("AU&"), "not for the line");
    // AUX is the serial device under DOS, so opening that name would send the contents out on the
    // line.
    EXPECT_EQ(pc.com1().sent().find("not for the line"), std::string::npos);
}

// The files on the drive beforehand, the header that arrives, and the name its contents must get.
struct RenameCase {
    std::vector<std::string> present;
    const char* header;
    const char* stored;
};

class Renaming : public Receive, public testing::WithParamInterface<RenameCase> {};

TEST_P(Renaming, PutsAmpersandsFromTheLastCharacterOn) {
    const RenameCase& c = GetParam();
    for (const std::string& name : c.present) {
        pc.write_file(name, "old");
    }
    sender_sends_files({{c.header, "new"}});
    const std::string screen = session("receive\r");
    EXPECT_EQ(pc.read_file(c.stored), "new");
    // The files that caused the renaming must keep their contents, including those with ampersands
    // from an earlier collision.
    for (const std::string& name : c.present) {
        EXPECT_EQ(pc.read_file(name), "old") << name;
    }
    EXPECT_TRUE(shows(screen, "Renaming file to "));
}

// The first ampersand replaces the last character of the name part, and further ones are appended:
// REPORT, REPOR&, REPOR&&, REPOR&&&. A name of eight characters has its last one replaced,
// SCHEDULE to SCHEDUL&, and a single letter becomes the ampersand alone. The lower-case header
// shows that the collision is found after the name is put in upper case.
INSTANTIATE_TEST_SUITE_P(
    Table, Renaming,
    testing::Values(RenameCase{{"REPORT.TXT"}, "REPORT.TXT", "REPOR&.TXT"},
                    RenameCase{{"REPORT.TXT", "REPOR&.TXT"}, "report.txt", "REPOR&&.TXT"},
                    RenameCase{
                        {"REPORT.TXT", "REPOR&.TXT", "REPOR&&.TXT"}, "REPORT.TXT", "REPOR&&&.TXT"},
                    RenameCase{{"SCHEDULE.DAT"}, "SCHEDULE.DAT", "SCHEDUL&.DAT"},
                    RenameCase{{"A"}, "A", "&"}));

TEST_F(Receive, TheNewNameIsShownInItsDirectoryForm) {
    pc.write_file("REPORT.TXT", "old");
    sender_sends_files({{"REPORT.TXT", "new"}});
    // The directory form has no dot: the name is padded to eight characters, here REPOR& and two
    // spaces, and the extension follows.
    EXPECT_TRUE(shows(session("receive\r"), "Renaming file to REPOR&  TXT"));
}

TEST_F(Receive, WhenEveryNewNameIsTakenTheTransferEnds) {
    pc.write_file("SCHEDULE.DAT", "old");
    // With eight characters there is no room to append, so SCHEDUL& is the one alternative, and it
    // is taken as well.
    pc.write_file("SCHEDUL&.DAT", "older");
    sender_sends_files({{"SCHEDULE.DAT", "new"}});
    const std::string screen = session("receive\r");
    EXPECT_TRUE(shows(screen, "Unable to rename file"));
    EXPECT_TRUE(shows(screen, "Failed"));
    ASSERT_FALSE(peer.received().empty());
    EXPECT_EQ(peer.received().back().type, 'E');
    // The sender is told the same reason that the screen shows.
    EXPECT_EQ(peer.received().back().data, "Unable to rename file");
    // No file was created or removed on the way to the failure.
    EXPECT_EQ(pc.files(), (std::vector<std::string>{"SCHEDUL&.DAT", "SCHEDULE.DAT"}));
}

TEST_F(Receive, WithoutWarningAFileIsReplaced) {
    pc.write_file("REPORT.TXT", "old contents");
    sender_sends_files({{"REPORT.TXT", "new"}});
    session("set warning off\rreceive\r");
    EXPECT_EQ(pc.files(), std::vector<std::string>{"REPORT.TXT"});
    EXPECT_EQ(pc.read_file("REPORT.TXT"), "new");
}

TEST_F(Receive, ANameGivenWithReceiveIsForTheFirstFileOnly) {
    sender_sends_files({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}});
    const std::string screen = session("receive new.txt\r");
    EXPECT_EQ(pc.read_file("NEW.TXT"), "1");
    EXPECT_EQ(pc.read_file("TWO.TXT"), "2");
    // The first header's own name must not appear as a second file.
    EXPECT_EQ(pc.read_file("ONE.TXT"), std::nullopt);
    EXPECT_TRUE(shows(screen, "ONE.TXT AS NEW.TXT"));
}

// The drive stays for the whole batch; a name given with it only for the first file.
TEST_F(Receive, ADriveGivenWithReceiveTakesTheWholeBatch) {
    pc.add_drive('B');
    sender_sends_files({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}});
    session("receive b:\r");
    EXPECT_EQ(pc.files('B'), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_TRUE(pc.files('A').empty());

    sender_sends_files({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}});
    pc.add_drive('B');
    session("receive b:new.dat\r");
    // Neither ONE.TXT nor a renamed TWO.TXT is expected, so this batch has to start with an empty
    // drive B.
    EXPECT_EQ(pc.files('B'), (std::vector<std::string>{"NEW.DAT", "TWO.TXT"}));
}

TEST_F(Receive, ThePrinterGetsEachFileWithAControlZAndAFormFeed) {
    sender_sends_files({{"ONE.TXT", "one"}, {"TWO.TXT", "two"}});
    session("set destination printer\rreceive\r");
    // 1Ah and the form feed 0Ch end both files separately, so the second one starts on a new page.
    EXPECT_EQ(pc.printer(), "one\x1A\x0Ctwo\x1A\x0C");
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(Receive, TheScreenShowsHeadersAndDataExactly) {
    // A dollar sign ends the string of the DOS print-string call, so these contents would be cut
    // short if they were shown through it.
    sender_sends_files({{"PRICE.TXT", "costs $5 or $$6\r\n"}});
    const std::string screen = session("set destination screen\rreceive\r");
    EXPECT_TRUE(shows(screen, "\r\n\r\nPRICE.TXT\r\ncosts $5 or $$6\r\n")) << screen;
    // With the screen as destination the status display stays away, as its fields would be mixed
    // with the file's text.
    EXPECT_FALSE(shows(screen, "Completed"));
    EXPECT_FALSE(shows(screen, "Receiving"));
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(Receive, ARepeatedDataPacketIsAcknowledgedButNotWrittenAgain) {
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    // S, F, D, D again (its acknowledgement lost), Z, B.
    packets.insert(packets.begin() + 3, packets[2]);
    sender_sends(packets);
    session("receive\r");
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
    // Six packets and six acknowledgements. The repeat has to be acknowledged too, because this
    // sender goes on only after a Y; that the file holds "foo" once shows that the data was
    // skipped.
    EXPECT_EQ(answers(), "YYYYYY");
    EXPECT_EQ(transfer_counters.retries, 1);
}

TEST_F(Receive, AHeaderWithTheWrongNumberIsNakedWithoutARetry) {
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    // Placed between the Send-Init and the proper header, where number 1 is due.
    packets.insert(packets.begin() + 1, frame('F', 7, "FOO.TXT"));
    sender_sends(packets);
    intercept([this](const PeerPacket& packet) {
        if (packet.type == 'N') {
            // The NAK carries the number the program is waiting for, not the 7 that arrived. The
            // script then goes on with the right header.
            EXPECT_EQ(packet.seq, 1);
            send_next();
            return true;
        }
        return false;
    });
    session("receive\r");
    EXPECT_EQ(answers(), "YNYYYY");
    // A misnumbered header is not counted as a retry, unlike the leftovers met while waiting for
    // the Send-Init.
    EXPECT_EQ(transfer_counters.retries, 0);
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
}

// A sender interrupted on this side goes on retrying its packets; the next RECEIVE finds them
// on the line before the new Send-Init.
TEST_F(Receive, LeftoversOfAnEarlierTransferAreNakedBeforeTheSendInit) {
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    packets.insert(packets.begin(), {frame('D', 5, "old data"), frame('Z', 6, "")});
    sender_sends(packets);
    intercept([this](const PeerPacket& packet) {
        if (packet.type == 'N') {
            // Number 0 is the one of the Send-Init, which is still awaited whatever the leftovers
            // are numbered.
            EXPECT_EQ(packet.seq, 0);
            send_next();
            return true;
        }
        return false;
    });
    const std::string screen = session("receive\r");
    // Two NAKs for the leftovers, then five acknowledgements for the S, F, D, Z and B packets.
    EXPECT_EQ(answers(), "NNYYYYY");
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
    EXPECT_TRUE(shows(screen, "Completed"));
    EXPECT_EQ(transfer_counters.retries, 2);
}

TEST_F(Receive, LeftoversWithoutEndUseUpTheTriesOfTheInitWait) {
    // Answers any NAK with another leftover, so the Send-Init never comes and the limit on tries
    // has to end the wait.
    intercept([this](const PeerPacket& packet) {
        if (packet.type == 'N') {
            queue(frame('D', 3, "old data"));
            return true;
        }
        return false;
    });
    queue(frame('D', 3, "old data"));
    const std::string screen = session("receive\r");
    // The initial wait allows sixteen NAKs before the error packet, far more than the four seen
    // later for data packets.
    EXPECT_EQ(answers(), std::string(16, 'N') + "E");
    EXPECT_EQ(peer.received().back().data, "?Unable to receive initiate");
    EXPECT_TRUE(shows(screen, "Failed"));
}

TEST_F(Receive, MisnumberedDataFiveTimesOverEndsTheTransfer) {
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    // Keeps the S and the F packet; the intercept supplies the data.
    packets.resize(2);
    sender_sends(packets);
    intercept([this](const PeerPacket& packet) {
        // The acknowledgement with number 1 is the one for the file header. From here on the
        // program waits for number 2 and gets 9.
        if (packet.type == 'Y' && packet.seq == 1) {
            queue(frame('D', 9, "foo"));
            return true;
        }
        if (packet.type == 'N') {
            queue(frame('D', 9, "foo"));
            return true;
        }
        return false;
    });
    const std::string screen = session("receive\r");
    // Two acknowledgements for S and F, NAKs for the first four wrong packets, and the error
    // packet at the fifth.
    EXPECT_EQ(answers(), "YYNNNNE");
    EXPECT_EQ(peer.received().back().data, "?Unable to receive data");
    EXPECT_TRUE(shows(screen, "?Unable to receive data"));
    EXPECT_TRUE(shows(screen, "Failed"));
    // A file that did not arrive whole is removed (INCOMPLETE DISCARD).
    EXPECT_EQ(pc.read_file("FOO.TXT"), std::nullopt);
    EXPECT_TRUE(shows(screen, "Incomplete file discarded"));
}

// One stage of the transfer at which the sender's packets start to arrive damaged, and the message
// that belongs to it.
struct FailureCase {
    const char* name;
    int packets_before;  // the sender's packets that get through
    const char* text;
};

class ReceiveGivesUp : public Receive, public testing::WithParamInterface<FailureCase> {};

// After the packets that get through, every packet arrives damaged.
TEST_P(ReceiveGivesUp, AfterItsTriesWithItsText) {
    const FailureCase& c = GetParam();
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    packets.resize(c.packets_before);
    std::string damaged = frame('D', 0, "garbled");
    // One flipped bit near the end leaves the packet at its full length but with contents that no
    // longer agree with its check.
    damaged[damaged.size() - 2] ^= 1;
    sender_sends(packets);
    // An empty script queues nothing, so there is no acknowledgement to start the damaged packets
    // from; the first one is put on the line here.
    if (packets.empty()) {
        queue(damaged);
    }
    intercept([&](const PeerPacket& packet) {
        // The first damaged packet follows the acknowledgement of the last good one. With two good
        // packets that is number 1, as numbering starts at 0. After that, each NAK brings the next
        // damaged one.
        if (packet.type == 'N' || (packet.type == 'Y' && packet.seq + 1 == c.packets_before)) {
            queue(damaged);
            return true;
        }
        return false;
    });
    const std::string screen = session("receive\r");
    ASSERT_FALSE(peer.received().empty());
    EXPECT_EQ(peer.received().back().type, 'E');
    EXPECT_EQ(peer.received().back().data, c.text);
    EXPECT_TRUE(shows(screen, c.text));
    EXPECT_TRUE(shows(screen, "Failed"));
}

// The number of good packets selects the stage: none leaves the program waiting for the Send-Init,
// one for the file header, two for data.
INSTANTIATE_TEST_SUITE_P(Texts, ReceiveGivesUp,
                         testing::Values(FailureCase{"Initiate", 0, "?Unable to receive initiate"},
                                         FailureCase{"FileName", 1, "?Unable to receive file name"},
                                         FailureCase{"Data", 2, "?Unable to receive data"}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

TEST_F(Receive, ARepeatedEndOfFileFiveTimesOverEndsTheTransfer) {
    std::vector<std::string> packets = packets_sending({{"FOO.TXT", "foo"}});
    // Index 3 is the Z packet, after S, F and D, and its sequence number is 3 as well.
    const std::string end_of_file = packets[3];
    packets.resize(4);
    sender_sends(packets);
    int repeats = 0;
    intercept([&](const PeerPacket& packet) {
        if (packet.type == 'Y' && packet.seq == 3) {
            ++repeats;
            queue(end_of_file);
            return true;
        }
        return false;
    });
    const std::string screen = session("receive\r");
    // Five acknowledgements: one for the original and four for repeats. The fifth repeat is
    // answered with the error instead.
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(peer.received().back().data, "?Unable to receive end of file");
    EXPECT_TRUE(shows(screen, "Failed"));
    // The file was complete at the first end-of-file packet, so the failure afterwards does not
    // discard it.
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
}

// The host refuses to let a file grow past 300 bytes, as a full disk would: the third record
// cannot be written.
class FullDisk : public Receive {
  private:
    // Records have 128 bytes: two end at 256, below the limit, and the third would reach 384.
    FileSizeLimit limit_{300};
};

TEST_F(FullDisk, AWriteFailureEndsTheTransferAndDiscardsTheFile) {
    // The discarding run comes first and leaves no BIG.BIN behind, so the second run meets no
    // collision and needs no renaming.
    for (const char* commands : {"", "set incomplete keep\r"}) {
        SCOPED_TRACE(commands);
        sender_sends_files({{"BIG.BIN", bytes_of(1000, 3)}});
        const std::string screen = session(std::string(commands) + "receive\r");
        ASSERT_FALSE(peer.received().empty());
        EXPECT_EQ(peer.received().back().type, 'E');
        EXPECT_EQ(peer.received().back().data, "?Unable to receive data");
        EXPECT_TRUE(shows(screen, "?Disk full"));
        EXPECT_TRUE(shows(screen, "Failed"));
        if (*commands == 0) {
            EXPECT_EQ(pc.read_file("BIG.BIN"), std::nullopt);
            EXPECT_TRUE(shows(screen, "Incomplete file discarded"));
        } else {
            // Just the two whole records stay. The 44 bytes of the third that would still fit
            // below the limit must not be left in the file.
            EXPECT_EQ(pc.read_file("BIG.BIN"), bytes_of(256, 3));
            EXPECT_TRUE(shows(screen, "Incomplete file kept"));
        }
    }
}

TEST_F(Receive, TheSendersErrorEndsTheTransferAndTheFileIsDiscardedOrKept) {
    for (const char* commands : {"", "set incomplete keep\r"}) {
        SCOPED_TRACE(commands);
        pc.com1().take_sent();
        std::vector<std::string> packets = packets_sending({{"FOO.TXT", std::string(300, 'f')}});
        packets.resize(7);  // S, F and five D packets (200 bytes)
        packets.push_back(frame('E', 7, "Out of #paper"));
        sender_sends(packets);
        const std::string screen = session(std::string(commands) + "receive\r");
        // The number sign is Kermit's usual control prefix. Decoded like file data it would vanish
        // from the message, so the text has to be shown as it came.
        EXPECT_TRUE(shows(screen, "Out of #paper"));
        EXPECT_TRUE(shows(screen, "Failed"));
        if (*commands == 0) {
            EXPECT_EQ(answers(), "YYYYYYY");
            EXPECT_EQ(pc.read_file("FOO.TXT"), std::nullopt);
        } else {
            // The record written stays; the bytes still in the buffer are lost.
            EXPECT_EQ(pc.read_file("FOO.TXT"), std::string(128, 'f'));
            EXPECT_TRUE(shows(screen, "Incomplete file kept"));
        }
    }
}

// Keys typed when the first D packet of the first of two files arrives.
struct CancelCase {
    const char* name;
    const char* commands;
    const char* key;
    bool first_kept;  // the first file stays as far as it came
    // False where the key cancels the whole group, so that the second file is not kept either.
    bool second_complete;
};

class ReceiveKeys : public Receive, public testing::WithParamInterface<CancelCase> {};

TEST_P(ReceiveKeys, CancelTheFileOrTheBatch) {
    const CancelCase& c = GetParam();
    const std::string first(400, '1'), second(100, '2');
    std::vector<std::string> packets = packets_sending({{"ONE.TXT", first}, {"TWO.TXT", second}});
    sender_sends(packets);
    bool typed = false;
    std::string letters;
    intercept([&](const PeerPacket& packet) {
        // Number 1 acknowledges the first file's header, so the key is waiting when its data
        // begins. The flag keeps the key from being typed again. Returning false below lets the
        // script carry on as if nothing had happened.
        if (packet.type == 'Y' && packet.seq == 1 && !typed) {
            typed = true;
            pc.type(c.key);
        }
        // The receiver asks the sender to stop through the data field of an acknowledgement: X for
        // the current file, Z for the whole group.
        if (packet.type == 'Y' && !packet.data.empty()) {
            letters += packet.data;
        }
        return false;
    });
    const std::string screen = session(std::string(c.commands) + "receive\r");
    EXPECT_EQ(pc.read_file("ONE.TXT").has_value(), c.first_kept);
    if (c.first_kept) {
        // The full length is expected although the key came early, because this sender ignores the
        // request and sends all its data.
        EXPECT_EQ(pc.read_file("ONE.TXT"), first);
    }
    EXPECT_EQ(pc.read_file("TWO.TXT") == second, c.second_complete);
    // 18h is Control-X and 1Ah is Control-Z.
    EXPECT_NE(letters.find(c.key[0] == 0x18 ? 'X' : 'Z'), std::string::npos);
    EXPECT_TRUE(shows(screen, c.key[0] == 0x18 ? "File interrupt" : "File group interrupt"));
}

// The sender here does not stop for the X or Z: what arrives is kept (KEEP) or dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiveKeys,
    testing::Values(CancelCase{"ControlXDiscard", "", "\x18", false, true},
                    CancelCase{"ControlXKeep", "set incomplete keep\r", "\x18", true, true},
                    CancelCase{"ControlZDiscard", "", "\x1A", false, false}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(Receive, ControlEAndControlCAbandonTheReception) {
    for (const char* key : {"\x05", "\x03"}) {
        // Adding 0 makes the trace print the key's number instead of an invisible control
        // character.
        SCOPED_TRACE(key[0] + 0);
        pc.com1().take_sent();
        sender_sends(packets_sending({{"FOO.TXT", std::string(300, 'f')}}));
        bool typed = false;
        intercept([&](const PeerPacket& packet) {
            // Number 2 is the first data packet, so the file is already open when the key arrives
            // and has to be discarded.
            if (packet.type == 'Y' && packet.seq == 2 && !typed) {
                typed = true;
                pc.type(key);
                // With no further packet coming, the program is waiting for input, and the key has
                // to break that wait.
                return true;  // the sender goes quiet
            }
            return false;
        });
        const std::string screen = session("receive\r");
        const std::vector<PeerPacket> sent = packets_in(pc.com1().sent());
        ASSERT_FALSE(sent.empty());
        // Control-E (05h) tells the sender with an error packet. Control-C (03h) leaves without a
        // word, so the last packet sent is still the acknowledgement.
        if (key[0] == 5) {
            EXPECT_EQ(sent.back().type, 'E');
            EXPECT_EQ(sent.back().data, "User intervention");
        } else {
            EXPECT_EQ(sent.back().type, 'Y');
        }
        EXPECT_TRUE(shows(screen, "Failed"));
        EXPECT_EQ(pc.read_file("FOO.TXT"), std::nullopt);
        EXPECT_TRUE(pc.files().empty());
    }
}

}  // namespace
}  // namespace tarnel::test
