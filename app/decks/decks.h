#pragma once
// The decks: their globals, the cipher of locked decks, the disabled-deck
// list, the decks file with its two older generations, loading at start-up
// and the rebuild after a change. Scripts are registered under their own
// names; the C++ helpers below serve the other deck files and the tests.

#include "engine/vsl/vsl_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

VSL_DECLARE_SCRIPT(init_deck_variables);
VSL_DECLARE_SCRIPT(find_deck_index_by_id);
VSL_DECLARE_SCRIPT(scr_create_new_deck);
VSL_DECLARE_SCRIPT(scr_encrypt_deck);
VSL_DECLARE_SCRIPT(create_disabled_deck_file);
VSL_DECLARE_SCRIPT(scr_save_disabled_decks);
VSL_DECLARE_SCRIPT(enable_disable_deck);
VSL_DECLARE_SCRIPT(scr_save_project);
VSL_DECLARE_SCRIPT(scr_load_decks);
VSL_DECLARE_SCRIPT(scr_reinit_decks);
VSL_DECLARE_SCRIPT(save_deck);
VSL_DECLARE_SCRIPT(create_deck_thumbnail);
VSL_DECLARE_SCRIPT(scr_install_deck);
VSL_DECLARE_SCRIPT(processIncludedImages);
VSL_DECLARE_SCRIPT(scr_verify_decks);
VSL_DECLARE_SCRIPT(protect_save_and_delete_files);

namespace decks {

// [SECTION] Names and files
inline constexpr std::string_view DEFAULT_PROFILE = "decks_data";
inline constexpr std::string_view CORRUPTED_COPY = "json/decks_data_corrupted.json";

// `real_directory`, "" before start-up set it.
std::string program_folder();
// The main object's `deck_profile`, the default profile without one.
std::string deck_profile();
// real_directory + "json/" + profile: the start of every decks file name.
std::string deck_file_stem(std::string_view profile);

// A deck identifier as new decks get it: digits only, 23 of them for the
// years 1000 to 9999. Identifiers become file names, so imported ones must
// have this form.
bool is_deck_unique_id(std::string_view id);
// A name that stays in the folder it is put in: not empty, not "." or "..",
// no folder separator, drive colon or NUL.
bool is_plain_file_name(std::string_view name);

// [SECTION] Cipher
// The whitespace prefix and the key stream depend only on the text's byte
// length and the key material, so the same text always gives the same
// cipher text.
std::string encipher(std::string_view text);
// The prefix followed by the text, cut at the first zero byte; nothing when
// the cipher text decodes to no byte.
std::optional<std::string> decipher(std::string_view cipherText);
// The five key phrases joined by '|': the setting when it holds five
// non-empty phrases, else the built-in phrases.
std::string cipher_key_material();
std::string cipher_default_key_material();
// Reads the setting into the global the cipher uses. The main object calls
// it with settings.ini not open (ini_open would close its file).
void load_cipher_key_setting();
inline constexpr std::string_view CIPHER_KEY_SETTING = "deckCipherKey";

// [SECTION] Checksums
// The layout checksum: CRC-32 register preset to all ones, not inverted.
uint32_t layout_checksum(std::string_view text);

// [SECTION] Saving
// What the last save did: the decks file is replaced only after its new
// text was written and read back whole.
enum class SaveOutcome { SAVED,
                         WRITE_FAILED,
                         CHECK_FAILED,
                         ROTATE_FAILED };
SaveOutcome last_save_outcome();
// Set by the loader when no generation could be read: the damaged files are
// kept where they are, so saves in this run write only the main file.
bool keeps_damaged_generations();
void set_keeps_damaged_generations(bool keep);

}  // namespace decks
