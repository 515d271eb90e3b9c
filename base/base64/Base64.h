#pragma once

#include <cstdint>

// Base64 (standard alphabet A-Z, a-z, 0-9, "+", "/", "=" padding) and the
// keyed form the service's configuration query uses: the bytes XORed with a
// key, then Base64. The caller provides the output buffer and its size; a
// result that does not fit is refused, never cut.

// 4 for every started group of 3 bytes; 0 for n <= 0.
int base64_encode_length(int n);
// Writes the text of count bytes, then a zero byte when there is room; returns
// the text length. 0 (and nothing written) for no input, count <= 0, no output
// or an output smaller than the text.
int base64_encode(const uint8_t* bytes, int count, char* output, int outputSize);

// The largest decoded size of a text of n characters, n - (n - 4) / 4 - 1; 0 for n <= 0.
int base64_decode_length(int n);
// Strict decoding: the length must be a multiple of 4 and every character in
// the alphabet, with "=" only as the last one or two. Writes the bytes, then a
// zero byte when there is room; returns their count, or 0 for refused input
// or an output smaller than the decoded size.
int base64_decode(const char* text, int length, uint8_t* output, int outputSize);

// The count bytes XORed with the zero-terminated key (from its start again
// every key-length bytes), as Base64 with a terminating zero; returns the text
// length. -1 for a missing argument, an empty key or an output that cannot
// hold the text and its zero.
int base64_encode_with_key(char* output, int outputSize, const uint8_t* bytes, int count, const char* key);
// Lenient decoding of a zero-terminated text (characters outside the alphabet
// are skipped), then the key XOR; returns the byte count. -1 for a missing
// argument, an empty key, a malformed text (an "=" first or second in a group,
// a text ending inside a group, an alphabet character after a group's closing
// "=") or an output that cannot hold the bytes.
int base64_decode_with_key(uint8_t* output, int outputSize, const char* text, const char* key);

// XORs the buffer in place: byte i with key byte i when keyLength is 0 (a key
// as long as the buffer), with key byte 0 when keyLength is -1, otherwise with
// key byte i modulo keyLength. Nothing for length <= 0.
void XorWithKey(uint8_t* buffer, int length, const uint8_t* key, int keyLength);
