#pragma once

#include <string>

// File functions of the media engine and the lyric code, on UTF-8 paths.

// 0 home, 1 bundle resources, 2 Library, 3 Documents, 4 Caches, 5 Caches/Log,
// 6 Documents/LocalMusic, 7 Documents/Lyric, 8 Caches/BKResouce,
// 9 Documents/MyOpus, 10 Caches/MyImage, 11 Caches/User, 12 Documents/gift.
// 5 to 12 are made when missing; "" when that fails or for other numbers.
// The Documents folders are marked as excluded from backup.
std::string GetPathWithType(unsigned type);

// False for paths of one character or less; true when the path exists; else
// makes the directory with its parents.
bool MakeDir(const std::string& path);
// True when something exists at the path. The desktop has no device backup,
// so nothing is marked.
bool AddSkipBackupAttribute(const std::string& path);
bool FileExists(const std::string& path);
bool FileExistsNS(const std::string& path);
// False for ""; true when nothing exists; else removes the file or the tree.
bool RemoveFile(const std::string& path);
bool RemoveFileNS(const std::string& path);
// The part after the last "/", or the whole path without one.
std::string GetFileNameFromPath(const std::string& path);
// True when something exists at the path and it is a directory exactly when
// isDirectory is.
bool IsPathExist(const std::string& path, bool isDirectory);
