/*
 * lexova.h: the public interface of the Lexova thesaurus engine (liblexova16.so).
 *
 * Conventions:
 *  1. Sessions and thesaurus slots are named by 16-bit ids, 0 to 15: a host opens a
 *     session (`sid`) and thesaurus files into its slots (`thesId`).
 *  2. Every buffer belongs to the caller and comes with its size in bytes, the
 *     terminator counted (at least 1). At most size - 1 characters are copied and the
 *     buffer is always NUL-terminated; longer text is cut without error.
 *  3. Results are 16-bit: 0 or positive is success (0, a found flag 1, an id); a
 *     negative value is one of the LEXOVA_*_ERR codes below.
 *  4. Words and category names are 8-bit strings of at most 31 bytes whose first byte
 *     is an ASCII letter or 0xC0 and above (UTF-8, or an 8-bit code page); bytes
 *     compare as unsigned values. A category name is a word, a full stop and
 *     word-class letters ("glad.adj", "run.v").
 *  5. Lookups merge every thesaurus open in the session into one ascending,
 *     duplicate-free list, handed out by GetFirst/GetNext pairs; the list holds every
 *     name found, however many (-2 means memory ran out, never a full list or a
 *     limit of a file: that is -22).
 *  6. Any thread may call. Calls on one session run one after another; calls on
 *     different sessions run side by side, and a long one (an index build, a file
 *     read, a save, a compression) holds no other session back. A session id is
 *     valid for every caller.
 *  7. A NULL pointer is never followed: a NULL word gives -21, a NULL category name
 *     -20, a NULL file name -10, and a NULL buffer with a size gets nothing written.
 *  8. When a save or a compression fails with -6, -10, -11 or -12, errno holds the
 *     system's reason as the call returns: ENOSPC or EDQUOT (the disk or the quota is
 *     full), EFBIG (the file size limit), EACCES (not writable), ESTALE (another
 *     program changed the file since it was read), EISDIR or EINVAL (the target is
 *     not a regular file), or the reason of the failed system call.
 *  9. Why a call failed is kept, in the library's words: LEXOVA_GETLASTERROR gives
 *     it for the session's last failed call (or the thread's, for calls without one).
 */
#ifndef LEXOVA_H
#define LEXOVA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes: when each is returned -------------------------------------- */
#define LEXOVA_OK                        0   /* success */
#define LEXOVA_TOO_MANY_SESSIONS_ERR   (-1)  /* sixteen sessions are open */
#define LEXOVA_OUT_OF_MEMORY_ERR       (-2)  /* memory ran out */
#define LEXOVA_BAD_SESSION_ID_ERR      (-3)  /* sid is no open session */
#define LEXOVA_TOO_MANY_THES_ERR       (-4)  /* every slot of the session is in use */
#define LEXOVA_THES_EXISTS_ERR         (-5)  /* the file to create exists already */
#define LEXOVA_FILE_CREATION_ERR       (-6)  /* a file could not be created */
#define LEXOVA_BAD_THES_ID_ERR         (-7)  /* thesId is no open slot of the session */
#define LEXOVA_READ_ONLY_THES_ERR      (-8)  /* the thesaurus cannot be edited (compressed) */
#define LEXOVA_FN_SEQUENCE_ERR         (-9)  /* a call without the call that starts it */
#define LEXOVA_FILE_OPEN_ERR          (-10)  /* a file could not be opened */
#define LEXOVA_FILE_WRITE_ERR         (-11)  /* writing a file failed */
#define LEXOVA_FILE_RENAME_ERR        (-12)  /* a written file could not be put in place */
#define LEXOVA_FILE_READ_ERR          (-13)  /* reading a file failed */
#define LEXOVA_THES_VERSION_ERR       (-14)  /* a compressed thesaurus of another version */
#define LEXOVA_CAT_SEQUENCE_ERR       (-15)  /* categories repeated or not in ascending order */
#define LEXOVA_WORD_SEQUENCE_ERR      (-16)  /* (defined; no function returns it) */
#define LEXOVA_UNKNOWN_CAT_ERR        (-17)  /* no category of that name */
#define LEXOVA_UNKNOWN_WORD_ERR       (-18)  /* the word is not filed under the category */
#define LEXOVA_UNSUPPORTED_ACTION_ERR (-19)  /* an action the thesaurus kind lacks */
#define LEXOVA_BAD_CAT_NAME_ERR       (-20)  /* a category name against convention 4 */
#define LEXOVA_BAD_WORD_ERR           (-21)  /* a word against convention 4 */
#define LEXOVA_TOO_LARGE_ERR          (-22)  /* a category past the compressed format's limits */
/* -22: more than 2032 words of one category to compress, or a compressed record longer
   than 65,535 bytes (a damaged file). -2 is memory only. */

/* ---- Word class codes: class letters packed from the most significant byte -- */
#define LEXOVA_NOUN       0x6E000000u  /* "n"   */
#define LEXOVA_VERB       0x76000000u  /* "v"   */
#define LEXOVA_ADJECTIVE  0x61646A00u  /* "adj" */
#define LEXOVA_ADVERB     0x61647600u  /* "adv" */

/* ---- Sessions and version --------------------------------------------------- */
/* Opens a session: its sid (lowest free, 0..15), or -1 (sixteen open), -2. */
int16_t LEXOVA_OPENSESSION(void);
/* Closes every thesaurus of the session (saving edited text thesauri), then the
   session: 0, -3, or the code of the first save that failed (-10, -11; every slot
   and the session are closed all the same). */
int16_t LEXOVA_CLOSESESSION(int16_t sid);
/* Copies the library's version text ("3.11") into buf; returns buf. */
char *LEXOVA_VERSION(char *buf, int16_t len);
/* Why the last failed call on session sid failed (sid -1: the calling thread's last
   failed call that took no session, or whose session was closed by it): that
   call's code, or 0 when none has failed, -3 for an sid that is no open session
   and not -1. message gets the library's words (the first thing it logged during
   the call, "TThes_Save: can't rename ...; errno=28", else the code's text), file
   and line the place in the library's source where that was found, *systemError
   errno at that moment (0 when no system call had failed). A call that succeeds
   leaves the last failure as it was. Any output may be NULL. */
int16_t LEXOVA_GETLASTERROR(int16_t sid, char *message, int16_t messageLen, char *file, int16_t fileLen,
                            int16_t *line, int16_t *systemError);

/* ---- The thesauri the settings name ------------------------------------------ */
/* The nth (from 0) thesaurus file the settings name, as the library's dialogs open
   them: the user thesauri (UserThesFiles, each in UserThesPath), then the main ones
   (MainThesFiles in MainThesPath). An empty entry of a list ("a.tth,,b.txt") names
   no file and is passed over; a name beginning with "/" is a path of its own, any
   other is joined to its folder with "/". 1 (a user thesaurus) or 2 (a main one)
   and the path in buf; 0 and "" when the lists name fewer files; -10 when the path
   does not fit len bytes (it is never cut); -2. */
int16_t LEXOVA_GETDEFAULTTHESAURUS(int16_t nth, char *buf, int16_t len);

/* ---- Thesaurus slots ---------------------------------------------------------- */
/* Opens a compressed or text thesaurus into the lowest free slot: its thesId, or
   -3, -4, -19 (a file of a kind that is no thesaurus: MyThes data, binary data; the
   last error says which), or the reader's code (-2, -10, -13, -14, -20, -21, -22). A text thesaurus whose
   reading left something out that a save would lose (a repeated category, a name cut
   to 31 bytes, a NUL byte, text after a Ctrl-Z, words before the first category)
   opens for lookups only: its edits give -8. */
int16_t LEXOVA_OPENTHESAURUS(int16_t sid, const char *path);
/* Creates an empty text thesaurus file and opens it: its thesId, or -3, -4, -5, -6, -2. */
int16_t LEXOVA_CREATETHESAURUS(int16_t sid, const char *path);
/* Closes a slot, writing back an edited text thesaurus: 0, or -3, -7; -10 or -11
   when the edits could not be saved (the slot is closed, the old file kept). */
int16_t LEXOVA_CLOSETHESAURUS(int16_t sid, int16_t thesId);

/* ---- Lookup --------------------------------------------------------------------- */
/* Freshness: lookups come in sequences. GetFirstCategory begins one, and the
   GetFirstSynonym and GetCategoryAntonym calls for the categories it gave continue
   it; any other GetFirstSynonym or GetCategoryAntonym, and every GetFirstSuggestion,
   begins one of its own. A sequence may answer from each open thesaurus file as
   it was at the sequence's first lookup: a file rewritten in place is seen from
   the next sequence on at the latest. (A file replaced by another under its name
   is not seen until it is opened again.) This holds for compressed thesauri. A
   text thesaurus is read whole when it is opened and answers from that copy, with
   the session's own edits, until it is closed: a change another program makes to
   its file is seen once it is opened again, and a save over such a change is
   refused with -11 (the file's size, times and a checksum of every byte read tell
   it, a same-size rewrite within the clock's second included). */
/* The categories under which word is filed: 1 and the first name in buf; 0 none;
   -3, -2, or a reader's code. */
int16_t LEXOVA_GETFIRSTCATEGORY(int16_t sid, const char *word, char *buf, int16_t len);
/* The next category name: 1, 0 when no more, -3, -9 (no GetFirst). */
int16_t LEXOVA_GETNEXTCATEGORY(int16_t sid, char *buf, int16_t len);
/* The words filed under catName: 1 and the first in buf; 0 none; -3, -2, or a reader's code. */
int16_t LEXOVA_GETFIRSTSYNONYM(int16_t sid, const char *catName, char *buf, int16_t len);
/* The next word: 1, 0 when no more, -3, -9 (no GetFirst). */
int16_t LEXOVA_GETNEXTSYNONYM(int16_t sid, char *buf, int16_t len);
/* The antonym category of catName from the first thesaurus that has one: 1 and the
   name in buf; 0 none; -3, or a reader's code. */
int16_t LEXOVA_GETCATEGORYANTONYM(int16_t sid, const char *catName, char *buf, int16_t len);

/* ---- Category names --------------------------------------------------------------- */
/* Builds "word.letters" from a word and a word class code into buf; returns buf. */
char *LEXOVA_MAKECATEGORYNAME(const char *word, uint32_t wordClass, char *buf, int16_t len);
/* Splits a category name into its word (into buf) and its word class code. */
void LEXOVA_SPLITCATEGORYNAME(const char *catName, char *buf, int16_t len, uint32_t *wordClass);
/* The word rule, for hosts to ask before they call: 0 when word is a word the
   library files and finds (convention 4, no byte below 32, no blank at either end),
   else -21 (NULL too). LEXOVA_ADDWORD, LEXOVA_FINDFORM, LEXOVA_ORDERCATEGORIES32 and
   LEXOVA_LOOKUPWORDS refuse any other word with -21; LEXOVA_DELWORD and the ranked suggestions refuse
   one with a byte below 32 or a blank at either end. */
int16_t LEXOVA_CHECKWORD(const char *word);

/* ---- Suggestions ---------------------------------------------------------------------- */
/* The sixteen known words most like word, best first: 1 and the best in buf; 0 none;
   -3, or a reader's code. */
int16_t LEXOVA_GETFIRSTSUGGESTION(int16_t sid, const char *word, char *buf, int16_t len);
/* The next suggestion: 1, 0 when no more (never -9), -3. */
int16_t LEXOVA_GETNEXTSUGGESTION(int16_t sid, char *buf, int16_t len);
/* Suggestions as a person reads them: at most sixteen known words close to word,
   closest first by an edit distance over case- and accent-folded letters (swapped
   neighbours, doubled letters and sound-alikes cost less; a proper noun or a phrase
   for a lower-case word costs more); a word equal to word but for accents or case
   comes first; nothing that is not close. Each in word's letter case (Recieve:
   Receive; HAPY: HAPPY, once though the thesauri hold Harpy and harpy). 1 and the
   closest in buf; 0 none; -3, -21 (NULL, a byte below 32 or a blank at either end),
   or a reader's code. */
int16_t LEXOVA_GETFIRSTRANKEDSUGGESTION(int16_t sid, const char *word, char *buf, int16_t len);
/* The next ranked suggestion: 1, 0 when no more (never -9), -3. */
int16_t LEXOVA_GETNEXTRANKEDSUGGESTION(int16_t sid, char *buf, int16_t len);

/* ---- Word forms and reading order (for what a person reads) ---------------------------- */
/* The kinds of form LEXOVA_FINDFORM gives. */
#define LEXOVA_FORM_AS_TYPED     1  /* the word as typed */
#define LEXOVA_FORM_LOWER_CASE   2  /* its lower case ("Happy": happy) */
#define LEXOVA_FORM_CAPITALIZED  3  /* its first letter upper case ("haus": Haus) */
#define LEXOVA_FORM_BASE         4  /* a base form (happier: happy; Häuser: Haus) */
#define LEXOVA_FORM_ACCENTS      5  /* the thesauri's spelling but for accents and letter case
                                       ("ecole": école; "Éclair": eclair) */
#define LEXOVA_FORM_OFFERED      6  /* after the first form (nth 1 ...): a base form whose meanings are
                                       offered beside the first's ("felt": feel; "leaves": leaf) */
/* Sorts for a person: fills order[0..count-1] with the indices of the category names
   in the order to show for word. The word's own categories come first (named after
   it: "run.v", "run 2.v"), a word class at a time (the class with the most own
   categories first), each class by sense number; then the categories that only
   contain it, by name. Equal names keep their order (the same category of two
   thesauri). The number of own categories (0 or more), or -21 (a word against
   LEXOVA_CHECKWORD), -20
   (NULL list or name, or a count below 0), -2 (memory only: any count memory
   allows). Counts and indices are 32-bit, for a word under however many categories. */
int32_t LEXOVA_ORDERCATEGORIES32(const char *word, const char *const *catNames, int32_t count, int32_t *order);
/* LEXOVA_ORDERCATEGORIES32 with 16-bit counts and indices (at most 32,767 names), for
   hosts built before it. */
int16_t LEXOVA_ORDERCATEGORIES(const char *word, const char *const *catNames, int16_t count, int16_t *order);
/* Which form of word the session's thesauri answer: the nth form that has
   categories (0 the one to show, 1.. others worth naming), copied into buf, and its
   kind (LEXOVA_FORM_*); 0 and "" when there is no such form; -3, -21 (a word against
   LEXOVA_CHECKWORD), -2, or a reader's code. The word as typed answers when it has
   categories; in English its base forms that have categories follow it as
   LEXOVA_FORM_OFFERED ("felt": felt, then feel), so that a person is offered their
   meanings too (other languages' stems take a lock, so a word they file as typed
   answers alone). Otherwise
   its lower case, capitalised form and their base forms are tried, those with an own
   category that holds other words first, then those whose categories hold other
   words, then the rest; among equals a letter case before a base form, then the
   form with more own categories, then the one whose first letter has the word's
   case (Häuser: Haus before haus). When none of these answers, the thesauri's words
   that are the word but for accents and letter case are ranked the same way. Base forms come from WordNet's morphology for English and
   from Hunspell's stems for other languages (see LEXOVA_SETFORMLANGUAGE; the rules for
   those in tools/README.md, "Word forms"). After the first form, the base forms in its
   first-letter case come as LEXOVA_FORM_OFFERED ("leaves": leave, then leaf): a host
   that shows a word's meanings lists the categories of the first form and of each
   offered one, and orders them with LEXOVA_ORDERMEANINGS for the word as typed. */
int16_t LEXOVA_FINDFORM(int16_t sid, const char *word, int16_t nth, char *buf, int16_t len);
/* Sets the language of the session's base forms: a Hunspell dictionary name
   ("de_DE", or "de" for the installed one), a path to one without .aff/.dic, or
   "en..." for WordNet's English. NULL or "" goes back to the default: the profile's
   Dictionary key, else the language guessed from the session's thesauri, else LANG,
   else en_US. 0, or -3. */
int16_t LEXOVA_SETFORMLANGUAGE(int16_t sid, const char *language);
/* The language the session's base forms use, as a dictionary name, into buf: 1 when
   its morphology is installed, 0 when it is not (words are then found as typed, in
   lower case and capitalised; the log says why); -3, or a reader's code. */
int16_t LEXOVA_GETFORMLANGUAGE(int16_t sid, char *buf, int16_t len);
/* The replacement for word when a person picks synonym from the category catName
   (NULL when unknown), in word's form and letter case: when word was answered
   through a base form (LEXOVA_FINDFORM's kind 4, or catName is a meaning of one of
   its base forms), synonym is put into the form word has of it (ran: hurry ->
   hurried; Houses: abode -> Abodes; mice: rodent -> rodents; happier: cheerful ->
   more cheerful). English forms come from WordNet's exception lists read the other
   way and the regular endings; other languages' from Hunspell's generation where
   the dictionary supports it. Otherwise synonym comes back as it is, in word's
   letter case (HAPPY: glad -> GLAD). 1 when synonym was put into another form, 0
   when not, the text in buf either way; -3, -21 (word or synonym), -20 (catName),
   -2, or a reader's code. The thesaurus dialog and LEXOVA_GETSELECTEDWORD give the
   synonym as listed. */
int16_t LEXOVA_REPLACEMENTFORM(int16_t sid, const char *word, const char *catName, const char *synonym, char *buf,
                               int16_t len);

/* ---- Meanings: use order, definitions, marks and reading order ------------------------- */
/* A thesaurus FILE may have a meanings file FILE.meanings beside it (the importers write
   one; format in tools/README.md): per category a definition, examples, labels, how often
   texts use each word in it, and its words in reading order with their marks. It is
   mapped when the thesaurus opens; a thesaurus without one answers as below with nothing
   noted. A category is told of by the first slot (thesId order) whose file has it. */
/* LEXOVA_ORDERCATEGORIES32 for a person, with what the session's meanings files say:
   a category in which texts use the word counts as its own, named after it or not
   (bank: "banking concern.n"); own categories come a class at a time, the class the word
   is used in most first, within it the most used sense first, then uncounted own ones in
   their file's meaning order where it is known, else by sense number; then those that
   merely contain the word, by name. Where nothing is counted but the meanings have places
   (a MyThes import), own categories keep their file's order. word is the word as typed:
   the categories named after the forms LEXOVA_FINDFORM gives for it first and offered
   count as its own ("felt": feel's by feel's uses), those of a base form in a class the
   word is not its form in after the others ("geese": goose's nouns, then its verbs);
   without use counts the first form's meanings come before each offered form's. The
   number of own categories, or -3, -21, -20, -2. GetFirst/GetNextCategory keep name
   order. */
int32_t LEXOVA_ORDERMEANINGS(int16_t sid, const char *word, const char *const *catNames, int32_t count,
                             int32_t *order);
/* The kinds of note LEXOVA_GETMEANINGNOTE gives. */
#define LEXOVA_NOTE_DEFINITION 1  /* what the meaning is ("move fast by using one's feet ...") */
#define LEXOVA_NOTE_EXAMPLE    2  /* a sentence using it; nth 0, 1, ... */
#define LEXOVA_NOTE_LABEL      3  /* a label of the whole meaning ("colloquial"); nth 0, 1, ... */
/* The nth note of a kind of catName into buf, cut before a character that does not fit
   (a definition can be longer than 31 bytes: give a buffer of 1024). Its whole length in
   bytes (1 or more; more than len - 1 when it was cut), 0 and "" when there is none;
   -3, -20 (NULL or bad category name), -19 (no such kind, or nth below 0). */
int16_t LEXOVA_GETMEANINGNOTE(int16_t sid, const char *catName, int16_t kind, int16_t nth, char *buf, int16_t len);
/* The marks of word in catName into buf ("broader", "similar", "colloquial", "slang",
   "derogatory", "archaic", "main" for a main form, several as "vulgar, derogatory"): 1,
   or 0 and "" for a plain word or one the file does not list; -3, -20, -21. */
int16_t LEXOVA_GETWORDMARK(int16_t sid, const char *catName, const char *word, char *buf, int16_t len);
/* Reading order of catName's words (as GetFirst/GetNextSynonym give them, which keep
   their sorted order for hosts): fills order with indices of words, the most used plain
   words first, then broader and similar terms, then colloquial, slang, derogatory and
   archaic ones, as the meanings file lists them; words it does not list come last, in
   the order given. word (NULL for none) is left out: a meaning does not list the word it
   is shown for. The number of indices filled, or -3, -20, -21, -2. */
int32_t LEXOVA_ORDERWORDS(int16_t sid, const char *catName, const char *word, const char *const *words,
                          int32_t count, int32_t *order);

/* ---- Whole words in batches (one call for what a person reads of many words) ---------- */
/* Flags of LEXOVA_LOOKUPWORDS. */
#define LEXOVA_LOOKUP_EXACT  1  /* the word as typed only, no other form */
#define LEXOVA_LOOKUP_OWN    2  /* only the word's own categories (named after it) */
#define LEXOVA_LOOKUP_FIRST_WORDS 4 /* words, marks and notes of the first category only (a
                                        host that shows one category at a time) */
/* only the thesaurus in slot thesId answers: its categories, their words, antonyms and
   notes (as if it were the session's only one); -7 when thesId is no open slot. */
#define LEXOVA_LOOKUP_SLOT(thesId) ((int32_t)(((thesId) + 1) & 0xFF) << 8)
/* Answers words[0..count-1] in order, each as a host walking FINDFORM (its form 0 and
   the others), GetFirst/GetNextCategory of that form and of each LEXOVA_FORM_OFFERED
   one (a name once), ORDERMEANINGS for the word as typed, and for each
   category GetFirst/GetNextSynonym, ORDERWORDS (the form left out), GETWORDMARK,
   GETMEANINGNOTE and GetCategoryAntonym would: as many whole answers as fit in size
   bytes of buf, one after another (a word that comes again in words is answered as
   it was the first time in this call). Returns how many words were answered (0..count)
   with the bytes written in *used; when not even the first fits, 0 with the bytes it
   needs in *used. -3, -2, a reader's code, or -21 (NULL list, used or buffer). An
   answer is a run of NUL-terminated fields, numbers in decimal:
     RESULT      the form's kind (LEXOVA_FORM_*), 0 when no form has categories, or
                 -21 for an entry that is no word (NULL, or against LEXOVA_CHECKWORD)
     FOUND_AS    the form that answers ("" for none)
     OTHERS      the number of other forms with categories, then each of them
     OWN         how many of the categories are the form's own (they come first)
     TOTAL       how many categories the form has
     GIVEN       how many follow (TOTAL, or OWN with LEXOVA_LOOKUP_OWN), each as
                 NAME, ANTONYM ("" for none), DEFINITION ("" for none), EXAMPLES (a
                 number, then each), LABELS (a number, then each), WORDS (a number),
                 then each word in reading order followed by its marks ("" for a
                 plain word, "vulgar, derogatory" for several). With
                 LEXOVA_LOOKUP_FIRST_WORDS every category after the first comes
                 with DEFINITION "", EXAMPLES 0, LABELS 0 and WORDS 0. */
int32_t LEXOVA_LOOKUPWORDS(int16_t sid, const char *const *words, int32_t count, int32_t flags, char *buf,
                           int32_t size, int32_t *used);

/* ---- Editing text thesauri (saved when the slot is closed) ----------------------------- */
/* An edit that fails, or finds the thesaurus as it asks (a word filed already, an
   antonym set to what it is), changes nothing: a slot is saved at its close only when
   an edit changed it. */
/* Files word under catName, creating the category; a category it creates holds the
   word of its name too (the text before the first ".", when it passes the word rule
   and has no comma), so a lookup of that word finds it: 0, or -3, -7, -8 (compressed, or
   a text thesaurus not read whole), -20 (bad category name), -21 (a word against
   LEXOVA_CHECKWORD, or with a comma), -2. */
int16_t LEXOVA_ADDWORD(int16_t sid, int16_t thesId, const char *catName, const char *word);
/* Removes word from catName (an emptied category goes too, its comment lines staying
   before the category that follows): 0, or -3, -7, -8, -17, -18, -20 (NULL), -21
   (NULL, a byte below 32 or a blank at either end), -2. */
int16_t LEXOVA_DELWORD(int16_t sid, int16_t thesId, const char *catName, const char *word);
/* Sets the antonym category of catName ("" removes it); the antonym must be another
   category of the same thesaurus: 0, or -3, -7, -8, -17 (catName or the antonym no
   category of it), -20 (the antonym is catName, or text a file cannot hold). */
int16_t LEXOVA_SETCATEGORYANTONYM(int16_t sid, int16_t thesId, const char *catName, const char *antonym);

/* ---- Compression ------------------------------------------------------------------------ */
/* Starts writing a compressed thesaurus to outPath with the given prefix and suffix
   table files: 0, or -3, -6, -10, -11; -13 when a table file cannot be read, -19 when
   it is no table (binary data, a control character in a line, a text thesaurus's
   category line). */
int16_t LEXOVA_COMPRESSINIT(int16_t sid, const char *outPath, const char *prefixPath, const char *suffixPath);
/* Adds the categories of one text thesaurus; catBuf and wordBuf show where it stopped:
   0, or -3, -9, -10, -11, -13, -15, -19 (binary data, not a text thesaurus), -21, -22 (a category
   of more than 2032 words), -2. */
int16_t LEXOVA_COMPRESSFILE(int16_t sid, const char *textPath, char *catBuf, int16_t catSize, char *wordBuf, int16_t wordSize);
/* Finishes the compressed file and puts it in place of the output (only when every
   byte was written; buf receives ""): 0, or -3, -9, -11, -12. */
int16_t LEXOVA_COMPRESSEND(int16_t sid, char *buf, int16_t size);
/* Builds the index of the compressed thesaurus at path and stores it beside the file
   (its real path and ".index"), where every process that opens the thesaurus later
   maps it instead of building it, as long as the file stays as it is (README, "A
   stored index"): 0; -10, -13, -14, -2 as opening and reading the file give them;
   -19 for a file whose lookups scan it (its records are not well-formed, or it is
   too large); -6, -11 or -12 when the index cannot be written (errno says why). */
int16_t LEXOVA_STOREINDEX(const char *path);

/* ---- Settings (profile section "Lexova") -------------------------------------------- */
/* Getters return 0. A setter returns 0, -10 for a value it refuses (below), or -11 when the
   profile could not be written: the value then holds in memory only, until the settings
   are loaded again, and a host should tell its user that it was not saved (errno gives
   the cause). LEXOVA_SETINIFILE and LEXOVA_SETKEYWORD write nothing and return 0.
   A text setter given "" or NULL stores the setting's default ("." for the two folders,
   MainThesPath for UserThesPath, else ""), and an empty value in the profile reads as the
   default. A text setting saved in the profile refuses, with -10, a value that has a line
   break or does not fit (254 bytes for a folder or file, 208 for a file list); the word
   setters cut it to 31 bytes. */
int16_t LEXOVA_GETHELPBTNVISIBLE(int16_t *visible);
int16_t LEXOVA_SETHELPBTNVISIBLE(int16_t visible);
int16_t LEXOVA_GETINCLUDEANTONYMS(int16_t *include);
int16_t LEXOVA_SETINCLUDEANTONYMS(int16_t include);
int16_t LEXOVA_GETHELPFILE(char *buf, int16_t size);
int16_t LEXOVA_SETHELPFILE(const char *text);
/* The profile file in use; setting it reloads every setting from it. */
int16_t LEXOVA_GETINIFILE(char *buf, int16_t size);
int16_t LEXOVA_SETINIFILE(const char *text);
int16_t LEXOVA_GETMAINTHESPATH(char *buf, int16_t size);
int16_t LEXOVA_SETMAINTHESPATH(const char *text);
int16_t LEXOVA_GETUSERTHESPATH(char *buf, int16_t size);
int16_t LEXOVA_SETUSERTHESPATH(const char *text);
/* File lists: comma-separated names, relative to their folder setting. */
int16_t LEXOVA_GETMAINTHESFILES(char *buf, int16_t size);
int16_t LEXOVA_SETMAINTHESFILES(const char *text);
int16_t LEXOVA_GETUSERTHESFILES(char *buf, int16_t size);
int16_t LEXOVA_SETUSERTHESFILES(const char *text);
/* The word the thesaurus dialog starts with (kept in memory only). */
int16_t LEXOVA_GETKEYWORD(char *buf, int16_t size);
int16_t LEXOVA_SETKEYWORD(const char *text);
/* The word the user picked in the last thesaurus dialog. */
int16_t LEXOVA_GETSELECTEDWORD(char *buf, int16_t size);

/* ---- The thesaurus dialog ------------------------------------------------------------------ */
/* Runs the modal thesaurus dialog over owner (seeded with LEXOVA_SETKEYWORD); the
   word picked is then given by LEXOVA_GETSELECTEDWORD. Returns 0 when the dialog has
   ended, whichever way, or -1000 when a thesaurus dialog is already open. */
int16_t LEXOVA_DIALOG(uint16_t owner);

/* Dialog procedures and the task-end callback, exported for the windowing system. */
int16_t THESDLGPROC(uint16_t hDlg, uint16_t msg, uint16_t wParam, intptr_t lParam);
int16_t OPTDLGPROC(uint16_t hDlg, uint16_t msg, uint16_t wParam, intptr_t lParam);
int16_t NEWCATDLGPROC(uint16_t hDlg, uint16_t msg, uint16_t wParam, intptr_t lParam);
int16_t SUGGDLGPROC(uint16_t hDlg, uint16_t msg, uint16_t wParam, intptr_t lParam);
int16_t CLIENTTERMCBPROC(uint16_t wID, uint32_t dwData);

#ifdef __cplusplus
}
#endif

#endif /* LEXOVA_H */
