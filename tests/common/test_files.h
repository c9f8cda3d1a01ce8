// Small helpers many tests share: the whole contents of a file, and today's date in the
// form the printed pages show it.
#pragma once

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

// Every byte of the file at `path`; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Today's local date as "%02d.%02d.%04d" (day, month, year).
inline std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char date[40];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    return date;
}
