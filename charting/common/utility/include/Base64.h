#pragma once
// Base64 in the standard alphabet, framed in lines of at most 76
// characters, each ended by a line feed. Decoding is lenient: bytes
// outside the alphabet (line breaks, blanks, bytes 0x80 and above) are
// skipped, and a pad '=' that completes a group ends the data.
#include <cstddef>
#include <string>

// The bytes in lines of 76 characters (57 input bytes a line); the empty
// input gives the empty text.
std::string Base64Encode(const std::string& bytes);
// One line of at most 57 bytes, ended by a line feed; a longer chunk throws
// QN2Error "Too much data for base64 line".
std::string Base64EncodeLine(const std::string& chunk);
// The decoded bytes; bits left over at the end throw QN2Error
// "Incorrect padding".
std::string Base64Decode(const std::string& text);
// The n-th byte (from 0) of the range that is an alphabet character or '=',
// skipping all others; -1 when the range ends first.
int FindBase64Char(const char* bytes, size_t length, int n);
