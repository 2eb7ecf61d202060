#pragma once
// Kind of an uploaded file, sent to the file store as text.

enum class FileType {
  AUDIO = 0,
  VIDEO = 1,
  IMAGE = 2,
  BINARY = 3,
  TXT = 4,
  XML = 5,
  CSV = 6,
  JSON = 7,
  OTHER = 8,
};
