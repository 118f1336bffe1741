// The saved progress store: named 32-bit integers and strings kept in one JSON file,
// {"ints": {...}, "strings": {...}}. An absent integer reads 0, an absent string empty. Writes go to
// the disk soon after they are made (within a second), at a flush, and when the store closes, each
// time by writing a temporary file, syncing it and renaming it over the old one.
// Nothing saved is lost: a file that cannot be opened is never written over (the game plays on in
// memory); a broken file is kept aside under a time-stamped name (the five newest are kept); a value
// of the wrong kind drops its key only; a failing disk is tried again less and less often.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void Save();  // write to storage now
}  // namespace PlayerPrefs

namespace Store {
// Opens the store in a folder (made if missing); an empty folder keeps the store in memory only.
void open(const std::string& folder);
void close();           // writes what is pending
void tick(double realSeconds);  // writes pending changes once they are older than the delay
std::string path();
void clearMemory();     // tests: forget every key without touching the disk
// A scratch period (the menu's demo, a stage played for a try): the keys read and written are a
// copy of the saved ones with the given integers set over them; the saved keys stay as they are,
// and only they reach the disk. Ending it brings the saved keys back into force. Beginning again
// during a period starts a fresh copy.
void beginScratch(const std::map<std::string, std::int32_t>& intOverrides = {});
void endScratch();
bool inScratch();
// Tests watch the order of writes: called with the key of every write.
void setWriteObserver(std::function<void(const std::string& key)> observer);
const std::map<std::string, std::int32_t>& ints();
const std::map<std::string, std::string>& strings();
// Called after every write of the store's file that ended well (the web build copies the save
// folder into the browser's storage then); nullptr removes it.
void setAfterWrite(std::function<void()> hook);
// Another file of the save folder was written or removed (the player's own stages): runs the
// after-write hook, so that the browser's copy of the folder follows.
void noteFileWritten();
// Write a whole store to a file the safe way, leaving no temporary file behind when it fails; false
// then, with the reason in `error`, or in a log line when `error` is null.
bool writeFile(const std::string& file, const std::map<std::string, std::int32_t>& ints,
               const std::map<std::string, std::string>& strings, std::string* error = nullptr);
}  // namespace Store
