#include "collection/schema.hpp"

#include <iterator>

namespace collection {

namespace {

// Version 1: sounds by their data without the name, every name and place they were seen
// under, favourites and tags.
constexpr char kVersion1[] = R"(
CREATE TABLE sounds(
    id INTEGER PRIMARY KEY,
    hash INTEGER NOT NULL,
    body BLOB NOT NULL,
    category INTEGER NOT NULL,
    favourite INTEGER NOT NULL DEFAULT 0,
    added INTEGER NOT NULL);
CREATE INDEX sounds_by_hash ON sounds(hash);
CREATE INDEX sounds_favourite ON sounds(id) WHERE favourite <> 0;
CREATE INDEX sounds_by_category ON sounds(category);
CREATE TABLE names(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id),
    name TEXT NOT NULL,
    UNIQUE(sound, name));
CREATE TABLE sources(
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL CHECK(kind IN ('file', 'M50')),
    path TEXT NOT NULL,
    UNIQUE(kind, path));
CREATE TABLE places(
    id INTEGER PRIMARY KEY,
    sound INTEGER NOT NULL REFERENCES sounds(id),
    source INTEGER NOT NULL REFERENCES sources(id),
    slot TEXT NOT NULL,
    name TEXT NOT NULL,
    modified INTEGER,
    added INTEGER NOT NULL,
    UNIQUE(source, slot, sound, name));
CREATE INDEX places_by_sound ON places(sound);
CREATE TABLE tags(
    sound INTEGER NOT NULL REFERENCES sounds(id),
    tag TEXT NOT NULL,
    PRIMARY KEY(sound, tag)) WITHOUT ROWID;
CREATE INDEX tags_by_tag ON tags(tag);
PRAGMA user_version = 1;
)";

// Version 2: a trigram index of the names, so a search as typed finds any part of any
// name without reading every name.
constexpr char kVersion2[] = R"(
CREATE VIRTUAL TABLE names_search USING fts5(name, content='names', content_rowid='id', tokenize='trigram');
INSERT INTO names_search(names_search) VALUES('rebuild');
CREATE TRIGGER names_search_insert AFTER INSERT ON names BEGIN
    INSERT INTO names_search(rowid, name) VALUES (new.id, new.name);
END;
CREATE TRIGGER names_search_delete AFTER DELETE ON names BEGIN
    INSERT INTO names_search(names_search, rowid, name) VALUES ('delete', old.id, old.name);
END;
PRAGMA user_version = 2;
)";

constexpr const char* kSteps[] = {kVersion1, kVersion2};
static_assert(std::size(kSteps) == kSchemaVersion);

}  // namespace

int migrate(Connection& db, int from) {
    for (int version = from; version < kSchemaVersion; ++version) {
        // Each step ends by setting user_version to the version it brings the file to.
        if (const int code = db.exec(kSteps[version]); code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

}  // namespace collection
