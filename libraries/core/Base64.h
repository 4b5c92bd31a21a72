#pragma once
// Base64 with the standard alphabet and "=" padding. The encoder breaks lines
// with CR LF after every 76 characters; the decoders skip every character
// outside the alphabet and "=" and drop an incomplete final quartet.
#include "platform/mfc/ByteArray.h"
#include "platform/mfc/CString.h"

// Characters of the encoding of n bytes, line breaks included.
int Base64EncodedSize(int n);
// Bytes a text decodes to at most (line breaks are not subtracted).
int Base64DecodedSize(LPCTSTR text);

void Base64Encode(CByteArray& out, const CByteArray& in);
void Base64Encode(CString& out, const CByteArray& in);
// Into a caller buffer of at least Base64EncodedSize(n) bytes (zeroed first).
void Base64Encode(const BYTE* data, int n, char* buffer);
// Allocates (malloc) and zeroes Base64EncodedSize(n) bytes; free() it.
int Base64AllocEncodeBuffer(int n, char** buffer);

// Inputs below 4 characters leave the output untouched.
void Base64Decode(CByteArray& out, const CByteArray& in);
void Base64Decode(CByteArray& out, const CString& in);
// Decodes a zero-terminated text; returns the bytes written. The buffer must
// hold what Base64AllocDecodeBuffer gives for the text.
int Base64Decode(LPCTSTR text, BYTE* buffer);
// Allocates (malloc) and zeroes room for the decoding of the text; free() it.
// Returns Base64DecodedSize(text).
int Base64AllocDecodeBuffer(LPCTSTR text, BYTE** buffer);

// Results of Base64EncodeFile.
enum : int
{
    BASE64_FILE_OK = 0,
    BASE64_FILE_OUTPUT_FAILED = 1,
    BASE64_FILE_NO_MEMORY = 2,
    BASE64_FILE_INPUT_FAILED = 3,
};
int Base64EncodeFile(LPCTSTR inputPath, LPCTSTR outputPath);
// False on success; true when a file could not be opened.
bool Base64DecodeFile(LPCTSTR inputPath, LPCTSTR outputPath);
