#pragma once
// The filter of a child's delete rule: parts such as "(VAL(ID)=12)" or "(CODE=\"WH\")" joined
// with ".AND.", so that the rule holds for a record only when every part does.
//
// Text values come from table records, that is from outside the program: each one is written
// as a literal of the expression language that it cannot end early (a value holding a quote
// must not add parts of its own to the filter), and never holds a line break, which would
// split the card in two when the definition is read again. A value that cannot be carried so
// spoils the filter: Get() is then false and no rule is made from it.
#include <cstdint>
#include <string>
#include <string_view>

class Wdbase;

class ChildRecordFilter {
  public:
    // "(VAL(FIELD)=n)".
    ChildRecordFilter& Number(const char* field, int32_t value);
    // "(VAL(FIELD)=n)" for a nonzero value only: a record's PROD_KEY and SUBP_KEY, which are 0
    // on the records meant for every product.
    ChildRecordFilter& NumberWhenSet(const char* field, int32_t value);
    // "(FIELD=literal)" of `value` as given.
    ChildRecordFilter& Text(const char* field, std::string_view value);
    // "(FIELD=literal)" of the field's text in the current record of `db`, trailing blanks
    // removed (the expression language's "=" compares a field with a shorter text over the
    // text's length, so the record still passes). Nothing when the table has no such field: a
    // part naming a missing field would keep the filter from compiling at all.
    ChildRecordFilter& FieldText(const Wdbase& db, const char* field);
    // The same for a one-character field, its character kept even when blank (a blank text
    // would compare equal to every value).
    ChildRecordFilter& FieldChar(const Wdbase& db, const char* field);
    // A part the caller wrote (a colorant-function macro).
    ChildRecordFilter& Part(std::string_view part);

    // The filter text; false when a value could not be written or no part was given.
    bool Get(std::string* text) const;

  private:
    void Append(std::string_view part);

    std::string text_;
    bool spoiled_ = false;
};
