#pragma once
// A child data set: a copy of a parent data set cut down for one use. Its definition is a small
// text file of fixed-column lines ("cards"): where the parent and the child lie, the child's
// description and data id, the product and sub-product directories to prune away, and per level
// and table the record filters whose records stay ("SELECT") or go ("DELETE"). This class reads,
// edits and writes a definition and builds the child from it.
//
// A card's columns: 1-8 section (the level: "00000000" the data set, "PPPP0000" a product,
// "PPPPSSSS" a sub-product, "********" every level), 9-16 table (file name in upper case without
// extension, blank for data-set cards), 17-18 spare, 19-27 key, 28 on value. Each column is
// left-aligned and cut to its width; the value is kept as it is.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/progress.h"
#include "tables/catalogue.h"

class CZotableEx;
class ProblemLog;
class Wdbase;

// Results of CopyGData and CreateChild (besides 1 for done).
enum : int {
    ZO_CHILD_DONE = 1,
    ZO_CHILD_FAILED = 0,         // an invalid child, or the copy failed
    ZO_CHILD_BAD_DIR = -1,       // the child directory is not a usable drive path, or is the parent's
    ZO_CHILD_NO_DATAID = -2,     // the parent (or, after the copy, the child) has no data id
    ZO_CHILD_NOT_DATA_SET = -3,  // the child directory exists and holds no data set: left alone
    ZO_CHILD_RULES_FAILED = -4,  // a rule could not be applied to some table (see the child log)
};

// The two kinds of colorant-function macro a filter may hold: the record's formula holds the
// colorant ('F'), or holds that colorant alone ('S').
enum class CntFunctionKind : char { kUses = 'F', kSole = 'S' };

// Gives the two texts that a colorant-function call carries for colorant `cntId`; false when
// the colorant is unknown (the macro then stays unexpanded and the filter fails to compile).
using CntFunctionLookup = bool (*)(void* context, int32_t cntId, CntFunctionKind kind, std::string* first,
                                   std::string* second);

class Zo_GDataChild {
  public:
    // Card keys, nine characters with their blanks.
    static constexpr const char* kDirFrom = "DIR_FROM=";
    static constexpr const char* kDirTo = "DIR_TO  =";
    static constexpr const char* kDescr = "GDT_DESC=";
    static constexpr const char* kGdtId = "GDT_ID  =";
    static constexpr const char* kSelect = "SELECT  =";
    static constexpr const char* kSelectList = "SELECT_X=";
    static constexpr const char* kDelete = "DELETE  =";
    static constexpr const char* kDeleteList = "DELETE_X=";
    static constexpr const char* kPrune = "PRUNE   .";
    // Column widths; the value has none.
    static constexpr int kSectionWidth = 8;
    static constexpr int kTableWidth = 8;
    static constexpr int kSpareWidth = 2;
    static constexpr int kKeyWidth = 9;
    static constexpr int kValueColumn = kSectionWidth + kTableWidth + kSpareWidth + kKeyWidth;  // 0-based
    // At most this many colorant-function macros are expanded in one filter.
    static constexpr int kMaxCntExpansions = 20;

    Zo_GDataChild();

    // --- identity ---------------------------------------------------------------------------
    // Valid when the three texts are not empty, the directories differ (case ignored) and the
    // parent holds a data set with a data id; both directories are then kept with a trailing
    // backslash. Otherwise the child is invalid and the texts and own-id flag are cleared.
    bool Init(const std::string& dirFrom, const std::string& dirTo, const std::string& descr, bool hasOwnId);
    // A child without directories, for editing rules only.
    void InitInDummyMode();
    // Copies out what is stored (each output only when given). Always true.
    bool GetInfo(std::string* dirFrom, std::string* dirTo, std::string* descr, bool* hasOwnId) const;
    bool IsValid() const { return !invalid_; }
    const std::string& GetChildDataId() const { return child_id_; }
    const std::vector<std::string>& GetCards() const { return cards_; }
    bool GetFastDeleteFlag() const { return fast_delete_; }
    void SetFastDeleteFlag(bool on) { fast_delete_ = on; }

    // --- the definition file ----------------------------------------------------------------
    // Reads every non-empty line (leading white space removed) as a card and takes the
    // directories, description and data id from the data-set-level cards. False, and the child
    // invalid, for a file that cannot be read or holds a line longer than 4095 characters.
    bool Read(const std::string& file);
    // Why the last Read failed ("" when it did not).
    const std::string& ReadProblem() const { return read_problem_; }
    // Sets the data-set-level cards from what is stored (a child with its own id gets a new
    // data-id text when written to another file than the one read or last written), sorts the
    // cards and writes them one per line, replacing the file whole. True when at least one card
    // was written; false (file and child as they were) when a card holds a line end or is longer
    // than a line may be, or the write failed.
    bool Write(const std::string& file);

    // --- building ---------------------------------------------------------------------------
    // Copies the parent to the child directory (when `copy`), gives the child its identity,
    // prunes directories, applies the rules to every table and writes the description.
    // `progress` may be null. Results: 1, or the codes above. With `copy`, the child is built
    // beside the child directory and replaces it only when whole: a failure or a kill leaves
    // the former child (or none) in place. Without, the rules work on the child directory as
    // it stands. Problems go to the child log (ProblemLog::LogFile(ProblemLog::kChildSuffix)).
    int CreateChild(platform::ProgressSink* progress, bool copy);
    // The select and delete cards of the last build that applied to no table (an unknown
    // table, or a level where the table does not lie), each "card line: why". They are in the
    // child log too; the build itself is not failed by them.
    const std::vector<std::string>& UnusedRules() const { return unused_rules_; }
    // The number of entries the last build wrote to the child log (unused rules included).
    size_t LoggedProblems() const { return logged_problems_; }
    // A path of the tree being built as people know it: below the child directory, however the
    // build reaches it (a copy under a scratch name), with the child directory's separators.
    std::string ShownBuildPath(const std::string& path) const;
    // The card whose filter did not compile in the last Card_Apply that returned 0.
    const std::string& FailedCard() const { return failed_card_; }
    // The copy of the parent tree as the child directory, replacing a former child (a
    // directory holding a products table; anything else there is refused with -3). The child
    // directory must be an absolute path below a root, not a symbolic link, and neither inside
    // the parent nor holding it (else -1). Results: 1, or the codes above.
    int CopyGData();

    // --- rules by record --------------------------------------------------------------------
    // Adds the cards that remove record `recordId` of `spec` (as it stands in the parent, at the
    // level of the product and sub-product given, 0 for none) from the child.
    bool DeleteRecord(int32_t recordId, ZOSPEC spec, int32_t productId, int32_t subproductId);
    // Whether the record's own delete card is present.
    bool IsRecordDeleted(int32_t recordId, ZOSPEC spec, int32_t productId, int32_t subproductId);
    // The cards that remove the record, appended to `cards`.
    bool MakeDeleteCard(std::vector<std::string>& cards, int32_t recordId, ZOSPEC spec, int32_t productId,
                        int32_t subproductId);

    // --- rules as lists (the "DELETE_X=" values of one level and table) ------------------------
    bool GetDeleteRecordEx(std::vector<std::string>& values, ZOSPEC spec, int32_t productId,
                           int32_t subproductId);
    bool SetDeleteRecordEx(const std::vector<std::string>& values, ZOSPEC spec, int32_t productId,
                           int32_t subproductId);
    bool UpdateDeleteRecordEx(const std::vector<std::string>& added, const std::vector<std::string>& removed,
                              ZOSPEC spec, int32_t productId, int32_t subproductId);
    // Removes the "SELECT_X=" and "DELETE_X=" cards of that level and table.
    bool CleanRules(ZOSPEC spec, int32_t productId, int32_t subproductId, bool unused = false);

    // --- the string cache: the list rules common to several levels of one table ----------------
    bool StringCacheInit(ZOSPEC spec);
    bool StringCacheAdd(int32_t productId, int32_t subproductId);
    bool StringCacheRemove(int32_t productId, int32_t subproductId);
    bool StringCacheGetIntersection(std::vector<std::string>& values);

    // --- colorant-function macros -----------------------------------------------------------
    // "@CNT_F%05ld@" or "@CNT_S%05ld@" of the colorant id into `text`; false for an id outside
    // 0..99999.
    static bool MakeCntFunctionMacro(std::string& text, int32_t cntId,
                                     CntFunctionKind kind = CntFunctionKind::kUses);
    // The colorant id of the first macro in `text`; false when there is none. Text inside string
    // literals holds values, not macros, and is passed over here and when expanding.
    static bool IsCntFunctionRequired(const std::string& text, int32_t& cntId);
    // Replaces the first macro of colorant `cntId` in `text` by its record-store function call,
    // the texts coming from `lookup` (null: the macro's kind and the colorant id).
    static bool ConvertCntFunctionMacro(std::string& text, int32_t cntId, CntFunctionLookup lookup,
                                        void* context);
    // Expands every macro of a filter (at most kMaxCntExpansions); false, and the filter as it
    // was, when one is left. The record-store function is registered by RegisterCntFunction
    // (datasets/cnt_function.h).
    static bool ExpandCntFunctionMacros(std::string& filter, CntFunctionLookup lookup, void* context);
    // Whether base `baseId` of the product and sub-product is made from one of `components`.
    bool IsBaseLinkedToBaseComponent(const std::vector<uint32_t>& components, int32_t baseId,
                                     int32_t productId, int32_t subproductId);

    // --- card primitives --------------------------------------------------------------------
    // The section of a level: (-2,-2) every level "********"; (p>=0, 0) "%04d0000";
    // (<0,<0) "????????"; (p>0, s<0) "%04d????"; (p>0, s>0) "%04d%04d"; otherwise "", and ""
    // for an id above 9999, which four digits cannot hold.
    static std::string MakeSezione(int32_t productId, int32_t subproductId);
    // The table column of `spec`: its file name in upper case; "" outside 0..38.
    static std::string MakeDatabase(ZOSPEC spec);
    // Sets the columns of the current card (or the work card): a null text leaves the column
    // as it is, except the value, which a null empties. Columns are padded and cut to width.
    void Card_Fill(const char* section, const char* table, const char* spare, const char* key,
                   const char* value, bool work = false);
    // Appends the composed line of the columns to `cards`.
    static void Card_Make(std::vector<std::string>& cards, const char* section, const char* table,
                          const char* spare, const char* key, const char* value);
    // Searches forward from `position` (0 when outside the list) for a card whose selected
    // columns equal the current card's (case ignored; a '?' in the current card's section
    // matches any character). True and its position, or false and -1.
    bool Card_Find(bool section, bool table, bool spare, bool key, bool value, int& position) const;
    // The columns of the card at `position` into the current card (or the work card).
    bool Card_Get(int position, bool work = false);
    // Writes the selected columns of the current card into the card at `position`, or appends
    // the whole current card when `position` is outside the list (position then names it).
    bool Card_Set(bool section, bool table, bool spare, bool key, bool value, int& position);
    bool Card_Del(int& position);
    void Card_Sort();
    // Case-insensitive order of two cards; <0, 0, >0.
    static int Card_Compare(const std::string& a, const std::string& b);
    // Applies the rule cards of the level and table to the open table `db` of `tables`; the
    // table stays open. Results: 1 done, 0 a filter does not compile (the table untouched), -1
    // an invalid call, -2 the table could not be written.
    int Card_Apply(CZotableEx* tables, Wdbase* db, ZOSPEC spec, int32_t productId, int32_t subproductId,
                   platform::ProgressSink* progress);

    // The current card's columns (padded to width; the value as it is).
    struct Card {
        std::string section, table, spare, key, value;
    };
    const Card& CurrentCard() const { return current_; }
    // Splits a card line into its columns (short lines give short or empty columns).
    static Card SplitCard(const std::string& line);
    static std::string JoinCard(const Card& card);

  private:
    void Invalidate();
    // A data-id text for a child written to a new definition (or built with its own id before
    // one was written): never the child's previous id, its parent's, or one given before.
    static std::string NewChildId(const std::string& previous, uint32_t parent);
    // The child directory's checks (see CopyGData): 1 and the host paths of both directories,
    // or -1.
    int CheckChildDirectory(std::string* fromHost, std::string* toHost) const;
    // CopyGData's checks and the copy of the parent beside the child directory: 1 and the host
    // paths of the child directory and of the copy, or the codes above.
    int CopyBesideChild(platform::ProgressSink* progress, ProblemLog& log, std::string* child,
                        std::string* staging);
    // Renames the copy to the child directory (host paths), the former child aside first and
    // removed last.
    static bool PutCopyInPlace(const std::string& child, const std::string& staging);
    // Removes the copy made by CopyBesideChild (host path) and its scratch mark.
    static void RemoveStagingCopy(const std::string& staging);
    // Identity, prunes, rules and description of the child data set in the stored directory
    // `dir` (with its trailing separator). 1, or the codes above.
    int BuildIn(const std::string& dir, platform::ProgressSink* progress, ProblemLog& log);
    // Why these identity texts make no valid child; "" when they do.
    static std::string IdentityProblem(const std::string& dirFrom, const std::string& dirTo,
                                       const std::string& descr);
    // Lists (and logs) the select and delete cards that the build applied to no table.
    void NoteUnusedRules(ProblemLog& log);

    bool invalid_ = true;
    std::string file_;
    Card current_;
    int position_ = -1;
    Card work_;
    std::string dir_from_, dir_to_, descr_;
    bool own_id_ = false;
    std::string child_id_;
    std::vector<std::string> cards_;
    // The rule cards Card_Apply found a table for since the build began, and those it did not.
    std::set<std::string> applied_rules_;
    std::vector<std::string> unused_rules_;
    size_t logged_problems_ = 0;
    std::string read_problem_;
    std::string build_dir_;  // where BuildIn works
    std::string failed_card_;
    // The string cache.
    std::vector<std::string> cache_values_;
    bool cache_disabled_ = true;
    ZOSPEC cache_spec_ = Y_PRODUCTS;
    int cache_levels_ = 0;
    bool fast_delete_ = false;
};
