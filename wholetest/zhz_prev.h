// The remembered values of a manual form: a fixed record of little-endian
// int16 and IEEE doubles at the offsets the form's rows give.
#pragma once
#include <cstddef>

#include "wholetest/zhz_engine.h"
#include "wholetest/zhz_profile.h"

// The record's values by role. A value that is not a finite number (a
// damaged file) is taken as 0; list indices are left for the lists to hold.
form_values decode_prev(const unsigned char* bytes, const form_layout& layout);
// Writes the values of the rows that are kept into the record.
void encode_prev(unsigned char* bytes, const form_values& values, const form_layout& layout);
