// The main object's `reinit` flag: the text digest's suffix rule follows
// it, and the stored-secret scrambler turns it on only while it hashes,
// giving the same stored form with or without a main object.

#include "app/core/hashing/hashing.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"

#include "app/core/hashing/script_fixture.h"
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

VSL_VAR(reinit);

namespace {

std::string sha_hex(const std::string& bytes) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : d) out += {DIGITS[b >> 4], DIGITS[b & 0xF]};
    return out;
}

class MainFlagTest : public AppScriptTest {
protected:
    void SetUp() override {
        AppScriptTest::SetUp();
        std::vector<ObjectEntryRecord> objects(1);
        objects[0].exists = true;
        objects[0].name = "obj_main";
        ObjectTableCreate();
        ObjectTableLoad(objects, {});
        BuildEventObjectLists();
        std::vector<RoomEntryRecord> rooms(1);
        rooms[0].exists = true;
        rooms[0].name = "rm_test";
        rooms[0].width = 64;
        rooms[0].height = 64;
        RoomInstanceRecord main;
        main.objectIndex = 0;
        main.id = 100001;
        rooms[0].instances = {main};
        LoadRoomTable(rooms, {0});
        RoomStartSimple(0);
    }
    void TearDown() override {
        FreeRoomTables();
        FreeEventObjectLists();
        ObjectTableFree();
        ResetInstanceWorld();
        AppScriptTest::TearDown();
    }
    static Value flag() { return vsl::member(vsl::first_instance_of("obj_main"), vsl::vars::reinit); }
};

TEST_F(MainFlagTest, DigestFollowsTheFlagAndTheScramblerLeavesItOff) {
    ASSERT_NE(vsl::first_instance_of("obj_main"), nullptr);
    vsl::set_member(vsl::first_instance_of("obj_main"), vsl::vars::reinit, 0);
    const std::string text(33, 'k');
    EXPECT_EQ(std::string(vsl::run_script(vsl_Script_sha256, text).as_string()), sha_hex(text));

    vsl::set_member(vsl::first_instance_of("obj_main"), vsl::vars::reinit, 1);
    EXPECT_EQ(std::string(vsl::run_script(vsl_Script_sha256, text).as_string()),
              sha_hex(text + std::string(hashing::KEY_SUFFIX)));
    EXPECT_EQ(std::string(vsl::run_script(vsl_Script_sha256, std::string(34, 'k')).as_string()),
              sha_hex(std::string(34, 'k')));

    for (const bool hiding : {true, false}) {
        SCOPED_TRACE(hiding);
        vsl::set_member(vsl::first_instance_of("obj_main"), vsl::vars::reinit, 0);
        const Value out = vsl::run_script(vsl_Script_scr_hide_password, hiding ? "password" : "iEsxCb7Fmkg=", hiding);
        EXPECT_EQ(std::string(out.as_string()), hiding ? "iEsxCb7Fmkg=" : "password");
        EXPECT_FALSE(flag().to_bool());
    }
}

}  // namespace
