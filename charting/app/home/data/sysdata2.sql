-- The system formula database: built-in texts, functions and the
-- translator's word map (empty in the default installation).
create table text(key text, value text);
create table bfunction(id text, prototype text);
create table el2ql_map(elword text, qlword text, class text);
create table funcdict(category text, name text, info text);
