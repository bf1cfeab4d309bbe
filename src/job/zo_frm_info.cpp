/*
 * Keeps three parallel vectors the same length. AddInfo appends to or overwrites all three at one
 * position, Clear empties all three, and each getter checks for a negative position before reading
 * one vector.
 */
#include "job/zo_frm_info.h"

#include <stdexcept>

namespace {

void CheckPosition(int i) {
    if (i < 0) throw std::invalid_argument("Zo_FrmInfo: negative position");
}

}  // namespace

int Zo_FrmInfo::AddInfo(int number, const std::string& label, const std::string& value) {
    if (number < 1) return 0;
    // With two entries, number 1 overwrites position 0, while 2 or 5 each append at position 2 and
    // store the number as given.
    if (number >= GetNum()) {
        numbers_.push_back(static_cast<unsigned int>(number));
        labels_.push_back(label);
        values_.push_back(value);
        return 1;
    }
    numbers_[number - 1] = static_cast<unsigned int>(number);
    labels_[number - 1] = label;
    values_[number - 1] = value;
    return 1;
}

std::string Zo_FrmInfo::GetLabel(int i) const {
    CheckPosition(i);
    return i < GetNum() ? labels_[i] : std::string();
}

std::string Zo_FrmInfo::GetValue(int i) const {
    CheckPosition(i);
    return i < GetNum() ? values_[i] : std::string();
}

int Zo_FrmInfo::GetNum(int i) const {
    CheckPosition(i);
    return i < GetNum() ? static_cast<int>(numbers_[i]) : 0;
}

void Zo_FrmInfo::Clear() {
    numbers_.clear();
    labels_.clear();
    values_.clear();
}
