// The lexova command's shared pieces: its parsed arguments, one-line errors, the
// result-code texts, the word check, and opening thesauri into a session from -t
// options or from the profile's thesaurus settings, as the dialogs would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit statuses: 0 success, 1 nothing found (lookup, suggest), 2 a failure or a
// usage error.
constexpr int ExitOk = 0;
constexpr int ExitNotFound = 1;
constexpr int ExitFailure = 2;

// The arguments of one subcommand.
struct Arguments {
    std::string command;                  // "lookup", "suggest" ...
    std::vector<std::string> positional;  // in order
    std::vector<std::string> thesauri;    // -t FILE, in order
    std::string prefixTable, suffixTable; // --prefix F, --suffix F
    std::string profile;                  // --profile F
    std::string dictionary;               // --dict LANG: the language of base forms and spelling
    int limit = 0;                        // --limit N: at most N categories (0: all)
    bool exact = false;                   // --exact: the word as typed only
    bool own = false;                     // --own: only the categories named after the word
    bool spelling = false;                // --spelling: add the dictionary's suggestions
    bool json = false;
    bool help = false;
    std::string bind;                     // serve --bind ADDR ("" for 127.0.0.1)
    unsigned short port = 8080;           // serve --port N (0: a free one)
    int workers = 8;                      // serve --workers N
    std::string cors;                     // serve --cors ORIGIN
    bool allowEdits = false;              // serve --allow-edits
};

// Prints "lexova COMMAND: message" on standard error and returns ExitFailure.
int Fail(const Arguments &args, const std::string &message);

// Why the last failed call on session sid (-1: the last failed call without a
// session) failed, in the library's words, without the name of the library's
// function that logged it; "" when the library gave no reason.
std::string LibraryReason(int sid);

// The text of a result code ("Invalid word") and the code itself: "Invalid word (-21)".
std::string CodeText(int code);

// Why writing path failed, for a person, from the errno the library left after a
// save or a compression failed: "the disk holding FOLDER is full", "the file size
// limit (ulimit -f) is reached", "it is not writable", ..., else the system's text.
std::string WriteFailureCause(int reason, const std::string &path);

// The folder part of path ("." for a bare name).
std::string FolderOf(const std::string &path);

// What a failed lookup or suggestion search means, for a person: CodeText, with what
// -13 stands for in a lookup, and the library's reason from the first of sessions
// whose last failure has that code.
std::string LookupFailureText(int code, const std::vector<int> &sessions);

// The word rule of the library: an ASCII letter or a byte of 0xC0 and above first
// (a character beyond ASCII in UTF-8), at most 31 bytes.
bool IsValidWordText(const std::string &word);

// A word to look up, find suggestions for or file: the library's word rule
// (LEXOVA_CHECKWORD: the rule above, no byte below 32, no blank at either end).
bool IsWordToLookUp(const std::string &word);

// What the word rule asks, for messages about a word it refuses.
extern const char WordRuleText[];

// A word as an error message shows it: control bytes as "?", cut after 40 bytes (at a
// character's start) with "..." after it.
std::string ShownWord(const std::string &word);

// The display form of a category name: "glad (adj.)", "house (noun)"; the word alone
// for a class without a label.
std::string DisplayCategory(const std::string &catName);

// Opens a session (sid) and the thesauri: the -t files in order, or without any the
// user and then the main thesauri the profile names, adding the path of each file
// opened to *opened when given. Returns false after printing the error (the
// session, if opened, is closed again).
bool OpenThesauri(const Arguments &args, int &sid, std::vector<std::string> *opened = nullptr);


// The folder holding the running program.
std::string ProgramFolder();

// Subcommands: each returns the exit status.
int RunLookup(const Arguments &args);
int RunSuggest(const Arguments &args);
int RunCompress(const Arguments &args);
int RunDump(const Arguments &args);
int RunIndex(const Arguments &args);
int RunEdit(const Arguments &args);
int RunPick(const Arguments &args);
int RunLsp(const Arguments &args);
int RunServe(const Arguments &args);
