#pragma once

#include <string>

namespace tramkel {

/// Turns the bytes of an input file into UTF-8, in place where the bytes already are UTF-8.
///
/// UTF-16 is recognised by its byte-order mark, or without one by "<?" in either byte order,
/// and decoded; an unpaired surrogate becomes U+FFFD. Otherwise a leading UTF-8 byte-order mark
/// is dropped, and the XML declaration (only `<?xml` at the very start counts as one) says how
/// the rest is read: without an encoding, or naming UTF-8 or US-ASCII, the bytes are taken as they
/// stand outside Windows (the output repairs what is not UTF-8, see appendRepairedUtf8), and on
/// Windows too when they are well-formed UTF-8, while they are decoded from the active code page
/// when they are not. ISO-8859-1, Latin-1 and windows-1252 are decoded alike everywhere; every
/// other encoding the declaration names is decoded by the system's converter (decodeDeclaredInput),
/// each byte it cannot decode becoming U+FFFD.
///
/// Throws XmlParseError when no converter knows the declared encoding, or when the declaration
/// contradicts the bytes: a byte-order mark of one encoding with a declaration of another, UTF-16
/// declared in a file that is not, or a declaration that reads differently once decoded by the
/// encoding it names. The fault's offset is that of the encoding's name in `bytes` as they were
/// given.
void decodeInputToUtf8(std::string& bytes);

/// The platform's part of decodeInputToUtf8, for bytes whose declaration names no encoding, or
/// UTF-8 or US-ASCII.
void decodeUndeclaredInput(std::string& bytes);

/// Decodes `bytes` from `encoding` (a name as the XML declaration gives it, which may be an alias,
/// in any case) into UTF-8 with the system's converter. False, leaving `bytes` as they were, when
/// the system knows no such encoding.
bool decodeDeclaredInput(std::string& bytes, const std::string& encoding);

}  // namespace tramkel
