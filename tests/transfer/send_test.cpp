// SEND against a scripted receiver: the packets of a batch, the target name, NAKs and old
// acknowledgements, cancellations asked for by the receiver or typed, every failure text.

#include <functional>
#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"
#include "transfer/transfer_counters.h"

namespace tarnel::test {
namespace {

const std::string acknowledgment_lost = "?Unable to receive an acknowledgment from the host";

// The receiving side's answer to a packet (with reply), or false to acknowledge it plainly.
using Answer = std::function<bool(const PeerPacket&)>;

class Send : public TransferTest {
  protected:
    // A receiver that acknowledges every packet (the S with the default parameters) unless
    // `answer` has answered it itself.
    void receiver_answering(Answer answer = nullptr) { answer_ = std::move(answer); }
    // `answer` for the first packet of `type` only.
    void receiver_answering_first(char type, Answer answer) {
        receiver_answering(
            [type, answer = std::move(answer), done = false](const PeerPacket& packet) mutable {
                if (packet.type != type || done) {
                    return false;
                }
                done = true;
                return answer(packet);
            });
    }

    void reply(char type, int seq, std::string_view data = {}) { queue(frame(type, seq, data)); }

    std::string send(const std::string& command) { return session(command + "\r"); }

    std::string types() const { return peer.types_received(); }
    std::vector<SentFile> files() const { return files_in(peer.received()); }

    ScriptedPeer peer{pc.com1(), [this](const PeerPacket& packet, ScriptedPeer&) {
                          if (answer_ && answer_(packet)) {
                              return;
                          }
                          if (packet.type == 'S') {
                              reply('Y', packet.seq, default_parameters);
                          } else if (packet.type != 'E') {
                              reply('Y', packet.seq);
                          }
                      }};

  private:
    Answer answer_;
};

std::string text_of(int length, char first = 'a') {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char>(first + i % 26);
    }
    return text;
}

TEST_F(Send, AWildcardSendsEachMatchThenTheBreak) {
    pc.write_file("ONE.TXT", "first file\r\n");
    pc.write_file("TWO.TXT", "second file\r\n");
    pc.write_file("THREE.TXT", "third\r\n");
    pc.write_file("OTHER.DAT", "not sent");
    const std::string screen = send("send *.txt");
    EXPECT_EQ(types(), "SFDZFDZFDZB");
    const std::vector<SentFile> expected = {{"ONE.TXT", "first file\r\n", ""},
                                            {"THREE.TXT", "third\r\n", ""},
                                            {"TWO.TXT", "second file\r\n", ""}};
    EXPECT_EQ(files(), expected);
    // Every acknowledged packet: the S, three of each file, the B.
    EXPECT_EQ(transfer_counters.packets, 11);
    EXPECT_TRUE(shows(screen, "Sending: In progress"));
    EXPECT_TRUE(shows(screen, " Percent transferred: 100%"));
    EXPECT_TRUE(shows(screen, "Completed"));
}

TEST_F(Send, ATypedNameIsAnnouncedInUpperCase) {
    pc.write_file("FOO.BAR", "x");
    const std::string screen = send("send foo.bar bar.baz");
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0].header, "BAR.BAZ");
    EXPECT_TRUE(shows(screen, "FOO.BAR  as  BAR.BAZ"));
}

TEST_F(Send, AFileWithoutExtensionIsAnnouncedWithADot) {
    pc.write_file("README", "read me");
    send("send readme");
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0].header, "README.");
}

TEST_F(Send, AnEmptyFileIsAHeaderAndAnEnd) {
    pc.write_file("EMPTY.TXT", "");
    send("send empty.txt");
    EXPECT_EQ(types(), "SFZB");
}

TEST_F(Send, DataLongerThanAPacketFillsPacketsInOrder) {
    std::string data;
    for (int i = 0; i < 1000; ++i) {
        data += static_cast<char>(i * 7 % 256);
    }
    pc.write_file("DATA.BIN", data);
    send("send data.bin");
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0].data, data);
    // The encoded data never goes beyond the room the receiver's packet length leaves.
    for (const PeerPacket& packet : peer.received()) {
        EXPECT_LE(packet.data.size(), 94u - 5 - 1) << packet.type;
    }
}

TEST_F(Send, ANakOfTheNextPacketIsTakenAsTheAcknowledgement) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering([this](const PeerPacket& packet) {
        if (packet.type != 'D') {
            return false;
        }
        reply('N', (packet.seq + 1) % 64);
        return true;
    });
    send("send foo.txt");
    EXPECT_EQ(types(), "SFDZB");
    EXPECT_EQ(transfer_counters.retries, 1);
}

TEST_F(Send, AnOlderAcknowledgementSendsThePacketAgainWithoutARetry) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering_first('D', [this](const PeerPacket& packet) {
        reply('Y', packet.seq - 1);
        return true;
    });
    send("send foo.txt");
    EXPECT_EQ(types(), "SFDDZB");
    EXPECT_EQ(peer.received()[2].data, peer.received()[3].data);
    EXPECT_EQ(transfer_counters.retries, 0);
}

TEST_F(Send, ANakOfTheSendInitIsCountedWhateverItsNumber) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering_first('S', [this](const PeerPacket&) {
        reply('N', 1);  // the number after it: still no acknowledgement here
        return true;
    });
    send("send foo.txt");
    EXPECT_EQ(types(), "SSFDZB");
    EXPECT_EQ(transfer_counters.retries, 1);
}

// The receiver asks in its acknowledgement of a D packet to cancel the file (X) or the rest
// of the batch (Z); the file's end then carries D.
TEST_F(Send, TheReceiverCancelsTheFileOrTheBatch) {
    for (const char* letter : {"X", "Z"}) {
        SCOPED_TRACE(letter);
        pc.write_file("A.TXT", text_of(200));
        pc.write_file("B.TXT", text_of(50));
        receiver_answering_first('D', [this, letter](const PeerPacket& packet) {
            reply('Y', packet.seq, letter);
            return true;
        });
        peer.line().take_sent();
        const std::string screen = send("send *.txt");
        const std::vector<SentFile> sent = files_in(packets_in(peer.line().sent()));
        ASSERT_GE(sent.size(), 1u);
        EXPECT_EQ(sent[0].end, "D");
        EXPECT_LT(sent[0].data.size(), 200u);
        if (*letter == 'X') {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1], (SentFile{"B.TXT", text_of(50), ""}));
            EXPECT_TRUE(shows(screen, "Completed"));
        } else {
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_TRUE(shows(screen, "Interrupted"));
        }
    }
}

struct GiveUpCase {
    char type;         // the packet the receiver never acknowledges
    int tries;         // how often it is sent
    const char* text;  // the error packet that ends the transfer
};

class SendGivesUp : public Send, public testing::WithParamInterface<GiveUpCase> {};

TEST_P(SendGivesUp, AfterItsTriesWithItsText) {
    const GiveUpCase& c = GetParam();
    pc.write_file("FOO.TXT", "foo");
    receiver_answering([&](const PeerPacket& packet) {
        if (packet.type != c.type) {
            return false;
        }
        reply('N', packet.seq);
        return true;
    });
    const std::string screen = send("send foo.txt");
    EXPECT_EQ(count_of(types(), std::string(1, c.type)), c.tries);
    ASSERT_FALSE(peer.received().empty());
    EXPECT_EQ(peer.received().back().type, 'E');
    EXPECT_EQ(peer.received().back().data, c.text);
    EXPECT_TRUE(shows(screen, acknowledgment_lost));
    EXPECT_TRUE(shows(screen, "Failed"));
    EXPECT_EQ(transfer_counters.retries, c.tries);
}

INSTANTIATE_TEST_SUITE_P(Texts, SendGivesUp,
                         testing::Values(GiveUpCase{'S', 16, "Unable to send init packet"},
                                         GiveUpCase{'F', 5, "Unable to send file header"},
                                         GiveUpCase{'D', 5, "Unable to send data"},
                                         GiveUpCase{'Z', 5, "Unable to send end-of-file packet"},
                                         GiveUpCase{'B', 5, "Unable to send break packet"}),
                         [](const testing::TestParamInfo<GiveUpCase>& info) {
                             return std::string(1, info.param.type);
                         });

// An error packet ends the transfer with its text, as it arrived ("#" is no prefix there).
TEST_F(Send, TheReceiversErrorPacketEndsTheTransfer) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering([this](const PeerPacket& packet) {
        if (packet.type != 'F') {
            return false;
        }
        reply('E', packet.seq, "Disk #1 full");
        return true;
    });
    const std::string screen = send("send foo.txt");
    EXPECT_EQ(types(), "SF");
    EXPECT_TRUE(shows(screen, "Disk #1 full"));
    EXPECT_TRUE(shows(screen, "Failed"));
}

TEST_F(Send, AnUnexpectedAnswerEndsTheTransferSilently) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering([this](const PeerPacket& packet) {
        if (packet.type != 'D') {
            return false;
        }
        reply('Q', packet.seq);
        return true;
    });
    const std::string screen = send("send foo.txt");
    EXPECT_EQ(types(), "SFD");
    EXPECT_TRUE(shows(screen, "Failed"));
}

TEST_F(Send, NoMatchingFileIsReportedWithoutTouchingTheLine) {
    const std::string screen = send("send nothing.txt");
    EXPECT_TRUE(shows(screen, "\r\n?Unable to find file"));
    EXPECT_TRUE(shows(screen, "?Not confirmed"));
    EXPECT_TRUE(pc.com1().sent().empty());
}

// Keys typed while the program waits for the acknowledgement of the first D packet of the
// second of three files.
struct KeyCase {
    const char* name;
    const char* key;
    const char* files_sent;  // the files, each as "+" (whole) or "-" (ended with D)
    const char* result;
};

class SendKeys : public Send, public testing::WithParamInterface<KeyCase> {};

TEST_P(SendKeys, DuringTheSecondOfThreeFiles) {
    const KeyCase& c = GetParam();
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
        pc.write_file(name, text_of(300, name[0]));
    }
    int files_started = 0;
    bool typed = false;
    receiver_answering([&](const PeerPacket& packet) {
        files_started += packet.type == 'F';
        if (packet.type == 'D' && files_started == 2 && !typed) {
            typed = true;
            pc.type(c.key);
        }
        return false;
    });
    const std::string screen = send("send *.txt");
    std::string outcome;
    for (const SentFile& file : files()) {
        outcome += file.end == "D" ? '-' : '+';
    }
    EXPECT_EQ(outcome, c.files_sent);
    EXPECT_TRUE(shows(screen, c.result)) << screen;
}

INSTANTIATE_TEST_SUITE_P(Interruptions, SendKeys,
                         testing::Values(KeyCase{"ControlX", "\x18", "+-+", "Completed"},
                                         KeyCase{"ControlZ", "\x1A", "+-", "Interrupted"}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return info.param.name;
                         });

TEST_F(Send, ControlXDuringTheLastFileEndsInterrupted) {
    pc.write_file("A.TXT", text_of(300));
    receiver_answering_first('D', [this](const PeerPacket&) {
        pc.type("\x18");
        return false;
    });
    const std::string screen = send("send a.txt");
    EXPECT_TRUE(shows(screen, "File interrupt"));
    EXPECT_TRUE(shows(screen, "Interrupted"));
    EXPECT_FALSE(shows(screen, "100%"));
}

TEST_F(Send, ControlETellsThePeerAndControlCDoesNot) {
    for (const char* key : {"\x05", "\x03"}) {
        SCOPED_TRACE(key[0] + 0);
        pc.write_file("A.TXT", text_of(300));
        // The key comes while the first D waits for its acknowledgement, which never comes.
        receiver_answering_first('D', [this, key](const PeerPacket&) {
            pc.type(key);
            return true;
        });
        peer.line().take_sent();
        const std::string screen = send("send a.txt");
        const std::vector<PeerPacket> sent = packets_in(peer.line().sent());
        ASSERT_FALSE(sent.empty());
        if (key[0] == 5) {
            EXPECT_EQ(sent.back().type, 'E');
            EXPECT_EQ(sent.back().data, "User intervention");
        } else {
            EXPECT_EQ(sent.back().type, 'D');
        }
        EXPECT_TRUE(shows(screen, "Failed"));
    }
}

// With the timer off a lost acknowledgement is waited for until Return asks for another try.
TEST_F(Send, ReturnSendsThePacketAgain) {
    pc.write_file("FOO.TXT", "foo");
    receiver_answering_first('D', [this](const PeerPacket&) {
        pc.type("\r");  // the acknowledgement is lost
        return true;
    });
    send("send foo.txt");
    EXPECT_EQ(types(), "SFDDZB");
    EXPECT_EQ(transfer_counters.retries, 1);
}

// With the timer off a lost acknowledgement stops the transfer until Return is pressed: after
// 30 seconds of nothing the warning field says so, and Return then brings the packet again.
TEST_F(Send, ALongSilenceWithoutTheTimerSaysThatReturnRetries) {
    const std::string warning = "No character for 30 seconds: Return retries";
    pc.write_file("FOO.TXT", "foo");
    receiver_answering_first('D', [](const PeerPacket&) { return true; });
    bool pressed = false;
    pc.on_idle([&](FakePc& p) {
        if (!pressed && p.screen().find(warning) != std::string::npos) {
            p.type("\r");
            pressed = true;
        }
    });
    const std::string screen = send("send foo.txt");
    EXPECT_TRUE(pressed);
    EXPECT_EQ(count_of(screen, warning), 1);
    EXPECT_EQ(types(), "SFDDZB");
    EXPECT_TRUE(shows(screen, "Completed"));
}

}  // namespace
}  // namespace tarnel::test
