/*
 * Holds a yformula on the heap, made in the constructor, and passes each call to it unchanged,
 * returning its results as they are.
 */
#include "formula/ne_yformula.h"

NEyformula::NEyformula() : formula_(std::make_unique<yformula>()) {}
NEyformula::~NEyformula() = default;

int NEyformula::count() { return formula_->count(); }
int NEyformula::parse(int32_t* ids, double* quantities) { return formula_->parse(ids, quantities); }
int NEyformula::read(Wdbase* table, Wdbase* ruler) { return formula_->read(table, ruler); }
int NEyformula::set(const char* text) { return formula_->set(text); }
