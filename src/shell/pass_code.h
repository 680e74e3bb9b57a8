#pragma once
// Pass codes of the access lock and their files ("PassSYS.dat" for the system setup, "PassWord.dat"
// for the compensation commands). A code is eight characters, each a digit or a letter. In the files
// every character is kept as a scrambled three-digit number behind a random prefix.
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace z9 {

enum class PassGroup { Compensation = 0, SystemSetup = 1 };

inline constexpr int kPassCodeLength = 8;
inline constexpr const char* kPassFileMessage = "Can't open PASSWORD file.";

// "PassSYS.dat" or "PassWord.dat".
const char* passCodeFileName(PassGroup group);

// True for a digit, an upper-case or a lower-case ASCII letter.
bool isPassCodeChar(char c);
// True when `code` has exactly eight code characters.
bool isValidPassCode(std::string_view code);

// The fixed reversible mapping of a code character onto a number 100–999, and back (nullopt for a
// number that no code character maps to).
int scramblePassChar(char c);
std::optional<char> unscramblePassChar(int number);

// The code as 3 × length digits and back (nullopt when malformed); used for codes kept in settings.
std::string scramblePassCode(std::string_view code);
std::optional<std::string> unscramblePassCode(std::string_view digits);

// The code file text: two fixed lines, eight "PSW%05d --> %d%d" lines with a random 0–999 prefix
// from `rng`, then "#END".
std::string formatPassCodeFile(std::string_view code, std::mt19937& rng);

// Reads the characters back: from each line starting with "PSW" the text after "--> " up to the
// first blank, its last three digits unscrambled. Stops after eight characters or at "#END". Lines
// that cannot be read are skipped; the result may be shorter than eight characters.
std::string parsePassCodeFile(std::string_view text);

}  // namespace z9
