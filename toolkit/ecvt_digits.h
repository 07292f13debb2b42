// The decimal digits of a number the way the C library's ecvt gives them.
#pragma once
#include <string>

struct ecvt_result {
    std::string digits;  // ndigit digits, rounded to ndigit significant digits
    int dec = 0;         // position of the decimal point relative to the first digit
    bool negative = false;
};

// A number that is not finite gives zeros.
ecvt_result ecvt_digits(double v, int ndigit);
