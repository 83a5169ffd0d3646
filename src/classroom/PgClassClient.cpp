#include "classroom/PgClassClient.h"

#include "classroom/ClassBooks.h"

#include "common/AppError.h"
#include "store/BookCatalogue.h"
#include "store/BookTables.h"
#include "store/DataInterface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// ---- the schema ------------------------------------------------------------------------------------

// Run on every init, before the versioned changes: the schema, its version table and the two groups.
// Roles belong to the whole cluster, so they are made only when missing.
const char* const BootstrapStatements[] = {
    "CREATE SCHEMA IF NOT EXISTS badgerlink",
    "CREATE TABLE IF NOT EXISTS badgerlink.schema_version (version integer NOT NULL)",
    "DO $$ BEGIN "
    "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'badgerlink_student') THEN "
    "CREATE ROLE badgerlink_student NOLOGIN; END IF; "
    "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'badgerlink_teacher') THEN "
    "CREATE ROLE badgerlink_teacher NOLOGIN; END IF; "
    "END $$",
};

// Version 1. Scores, toll gates and grades are keyed by the id the student's game made, so a repeat
// is ignored; the student is always the role logged in (current_user), and the row-level security
// lets a student see and add only their own rows. The leaderboard reads everybody's scores through a
// function that runs with its owner's rights and gives names and scores only.
const char* const Version1Statements[] = {
    "CREATE TABLE badgerlink.students (name text PRIMARY KEY, added_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE badgerlink.books (key integer PRIMARY KEY, name text NOT NULL, "
    "class integer NOT NULL DEFAULT 7, word_count integer NOT NULL DEFAULT 0, "
    "revision integer NOT NULL DEFAULT 1, published_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE badgerlink.book_words (book_key integer NOT NULL REFERENCES badgerlink.books "
    "ON DELETE CASCADE, position integer NOT NULL, spelling text NOT NULL, "
    "pronunciation text NOT NULL DEFAULT '', meaning text NOT NULL DEFAULT '', "
    "PRIMARY KEY (book_key, position))",
    "CREATE TABLE badgerlink.scores (id uuid PRIMARY KEY, student text NOT NULL DEFAULT current_user, "
    "book text NOT NULL DEFAULT '', difficulty integer NOT NULL CHECK (difficulty BETWEEN 0 AND 3), "
    "score integer NOT NULL CHECK (score >= 0), play_seconds integer NOT NULL DEFAULT -1, "
    "played_at timestamptz NOT NULL, "
    "received_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX scores_board ON badgerlink.scores (book, difficulty, score DESC, played_at, id)",
    "CREATE INDEX scores_book ON badgerlink.scores (book, score DESC, played_at, id)",
    "CREATE INDEX scores_student ON badgerlink.scores (student)",
    "CREATE TABLE badgerlink.gates (id uuid PRIMARY KEY, student text NOT NULL DEFAULT current_user, "
    "book text NOT NULL DEFAULT '', tollgate integer NOT NULL DEFAULT 0, "
    "cleared boolean NOT NULL DEFAULT false, seconds real NOT NULL DEFAULT 0, "
    "played_at timestamptz NOT NULL, received_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX gates_student ON badgerlink.gates (student)",
    "CREATE TABLE badgerlink.grades (gate_id uuid NOT NULL, student text NOT NULL DEFAULT current_user, "
    "word text NOT NULL, grade integer NOT NULL CHECK (grade BETWEEN 1 AND 4), "
    "wrong_pairs integer NOT NULL DEFAULT 0 CHECK (wrong_pairs >= 0), seconds real NOT NULL DEFAULT 0, "
    "played_at timestamptz NOT NULL, PRIMARY KEY (gate_id, word))",
    "CREATE INDEX grades_student ON badgerlink.grades (student)",
    // Row-level security: own rows for a student, every row for the teachers (the owner, who ran init,
    // is not bound by it).
    "ALTER TABLE badgerlink.scores ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE badgerlink.gates ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE badgerlink.grades ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY own_rows ON badgerlink.scores FOR ALL TO badgerlink_student "
    "USING (student = current_user) WITH CHECK (student = current_user)",
    "CREATE POLICY own_rows ON badgerlink.gates FOR ALL TO badgerlink_student "
    "USING (student = current_user) WITH CHECK (student = current_user)",
    "CREATE POLICY own_rows ON badgerlink.grades FOR ALL TO badgerlink_student "
    "USING (student = current_user) WITH CHECK (student = current_user)",
    "CREATE POLICY teacher_rows ON badgerlink.scores FOR ALL TO badgerlink_teacher USING (true)",
    "CREATE POLICY teacher_rows ON badgerlink.gates FOR ALL TO badgerlink_teacher USING (true)",
    "CREATE POLICY teacher_rows ON badgerlink.grades FOR ALL TO badgerlink_teacher USING (true)",
    // plpgsql, one query per filter, so that each keeps to the leaderboard's index (a function with
    // the owner's rights is never inlined into the caller's query).
    "CREATE FUNCTION badgerlink.leaderboard(p_book text, p_difficulty integer, p_count integer) "
    "RETURNS TABLE (student text, book text, difficulty integer, score integer, play_seconds integer, "
    "played_at timestamptz) LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = badgerlink, pg_temp "
    // A plan made for the limit given: a generic one cannot know it is small, and sorts the whole book.
    "SET plan_cache_mode = force_custom_plan "
    "AS $$ DECLARE n integer := least(greatest(coalesce(p_count, 0), 0), 1000); BEGIN "
    "IF p_book IS NOT NULL AND coalesce(p_difficulty, 0) <> 0 THEN RETURN QUERY "
    "SELECT s.student, s.book, s.difficulty, s.score, s.play_seconds, s.played_at FROM badgerlink.scores s "
    "WHERE s.book = p_book AND s.difficulty = p_difficulty "
    "ORDER BY s.score DESC, s.played_at, s.id LIMIT n; "
    "ELSIF p_book IS NOT NULL THEN RETURN QUERY "
    "SELECT s.student, s.book, s.difficulty, s.score, s.play_seconds, s.played_at FROM badgerlink.scores s "
    "WHERE s.book = p_book ORDER BY s.score DESC, s.played_at, s.id LIMIT n; "
    "ELSE RETURN QUERY "
    "SELECT s.student, s.book, s.difficulty, s.score, s.play_seconds, s.played_at FROM badgerlink.scores s "
    "WHERE coalesce(p_difficulty, 0) = 0 OR s.difficulty = p_difficulty "
    "ORDER BY s.score DESC, s.played_at, s.id LIMIT n; "
    "END IF; END $$",
    // Run with the caller's rights: only a role that may create roles (the teacher) gets anywhere.
    "CREATE FUNCTION badgerlink.add_student(p_name text, p_password text) RETURNS void LANGUAGE plpgsql "
    "SET search_path = badgerlink, pg_temp AS $$ BEGIN "
    "EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE badgerlink_student', p_name, p_password); "
    "INSERT INTO badgerlink.students (name) VALUES (p_name) ON CONFLICT DO NOTHING; END $$",
    // Privileges: nothing for anyone else.
    "REVOKE ALL ON SCHEMA badgerlink FROM PUBLIC",
    "REVOKE ALL ON ALL TABLES IN SCHEMA badgerlink FROM PUBLIC",
    "REVOKE ALL ON FUNCTION badgerlink.leaderboard(text, integer, integer) FROM PUBLIC",
    "REVOKE ALL ON FUNCTION badgerlink.add_student(text, text) FROM PUBLIC",
    "GRANT USAGE ON SCHEMA badgerlink TO badgerlink_student, badgerlink_teacher",
    "GRANT SELECT ON badgerlink.schema_version, badgerlink.books, badgerlink.book_words TO "
    "badgerlink_student",
    // A student names neither the student (always current_user) nor the time the server received it.
    "GRANT SELECT ON badgerlink.scores, badgerlink.gates, badgerlink.grades TO badgerlink_student",
    "GRANT INSERT (id, book, difficulty, score, play_seconds, played_at) ON badgerlink.scores "
    "TO badgerlink_student",
    "GRANT INSERT (id, book, tollgate, cleared, seconds, played_at) ON badgerlink.gates TO "
    "badgerlink_student",
    "GRANT INSERT (gate_id, word, grade, wrong_pairs, seconds, played_at) ON badgerlink.grades "
    "TO badgerlink_student",
    "GRANT ALL ON ALL TABLES IN SCHEMA badgerlink TO badgerlink_teacher",
    "GRANT EXECUTE ON FUNCTION badgerlink.leaderboard(text, integer, integer) "
    "TO badgerlink_student, badgerlink_teacher",
    "GRANT EXECUTE ON FUNCTION badgerlink.add_student(text, text) TO badgerlink_teacher",
    // Only the class may connect to the class's database.
    "DO $$ BEGIN "
    "EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); "
    "EXECUTE format('GRANT CONNECT ON DATABASE %I TO badgerlink_student, badgerlink_teacher', "
    "current_database()); END $$",
};

// Version 2. A student no longer inserts rows: the game hands each score and toll gate to a function
// that runs with the owner's rights, checks it against what a real game can send, and either keeps it
// or writes it down as a rejection the teacher reads in the report. A forged or broken entry is
// answered "rejected" like any other refusal, whatever the reason, so an id of another student's row
// reveals nothing. Every student login gets a few connections and short time-outs (add_student, and
// every init for the students made before).
const char* const Version2Statements[] = {
    "CREATE TABLE badgerlink.rejections (student text NOT NULL, kind text NOT NULL, id text NOT NULL, "
    "reason text NOT NULL, payload jsonb, received_at timestamptz NOT NULL DEFAULT now(), "
    "PRIMARY KEY (student, kind, id))",
    "REVOKE ALL ON badgerlink.rejections FROM PUBLIC",
    "GRANT ALL ON badgerlink.rejections TO badgerlink_teacher",
    "REVOKE INSERT ON badgerlink.scores, badgerlink.gates, badgerlink.grades FROM badgerlink_student",
    // The most toll gates a book can have: the published book of that name, else a book of 20,000
    // words (a book the teacher did not publish is not known here).
    "CREATE FUNCTION badgerlink.book_gates(p_book text) RETURNS integer LANGUAGE sql STABLE "
    "SET search_path = badgerlink, pg_temp AS $$ "
    "SELECT greatest(1, coalesce((SELECT (max(word_count) + 9) / 10 FROM badgerlink.books "
    "WHERE name = p_book), 2000)) $$",
    "CREATE FUNCTION badgerlink.reject(p_kind text, p_id text, p_reason text, p_payload jsonb) "
    "RETURNS text LANGUAGE sql SET search_path = badgerlink, pg_temp AS $$ "
    "INSERT INTO badgerlink.rejections (student, kind, id, reason, payload) "
    "VALUES (session_user, p_kind, p_id, p_reason, p_payload) ON CONFLICT DO NOTHING; "
    "SELECT 'rejected'::text $$",
    // A score: a toll gate gives at most 10 pairs x 100 x the difficulty, a game at most that for every
    // toll gate of its book; ten pairs take at least two seconds of the countdown; the date is not in
    // the future (an hour of clock skew allowed).
    "CREATE FUNCTION badgerlink.submit_score(p_id uuid, p_book text, p_difficulty integer, p_score integer, "
    "p_play_seconds integer, p_played_at timestamptz) RETURNS text LANGUAGE plpgsql SECURITY DEFINER "
    "SET search_path = badgerlink, pg_temp AS $$ DECLARE owner text; reason text; "
    "entry jsonb := jsonb_build_object('book', p_book, 'difficulty', p_difficulty, 'score', p_score, "
    "'playseconds', p_play_seconds, 'playedat', p_played_at); BEGIN "
    "SELECT s.student INTO owner FROM badgerlink.scores s WHERE s.id = p_id; "
    "IF FOUND AND owner = session_user THEN RETURN 'ok'; END IF; "
    "reason := CASE "
    "WHEN FOUND THEN '编号已被另一名学生的记录使用' "
    "WHEN p_id IS NULL OR p_book IS NULL OR p_difficulty IS NULL OR p_score IS NULL "
    "OR p_play_seconds IS NULL OR p_played_at IS NULL THEN '记录不完整' "
    "WHEN length(p_book) > 255 THEN '书名太长' "
    "WHEN p_difficulty NOT BETWEEN 0 AND 3 THEN '难度不对' "
    "WHEN p_score < 0 OR p_score::bigint > 1000::bigint * p_difficulty * badgerlink.book_gates(p_book) "
    "THEN '分数超过这本书在这个难度下的最高分' "
    "WHEN p_play_seconds < -1 OR (p_score > 0 AND p_play_seconds::numeric < "
    "ceil(2.0 * p_score / (1000 * nullif(p_difficulty, 0)))) THEN '用时太短，得不到这个分数' "
    "WHEN p_played_at > now() + interval '1 hour' THEN '游戏日期在将来' "
    "WHEN p_played_at < timestamptz '2000-01-01 00:00Z' THEN '游戏日期太早' END; "
    "IF reason IS NOT NULL THEN "
    "RETURN badgerlink.reject('score', coalesce(p_id::text, ''), reason, entry); END IF; "
    "INSERT INTO badgerlink.scores (id, student, book, difficulty, score, play_seconds, played_at) "
    "VALUES (p_id, session_user, p_book, p_difficulty, p_score, p_play_seconds, p_played_at) "
    "ON CONFLICT (id) DO NOTHING; "
    "IF NOT FOUND THEN RETURN badgerlink.reject('score', p_id::text, '编号已被另一名学生的记录使用', "
    "entry); END IF; "
    "RETURN 'ok'; END $$",
    // A toll gate and its words' grades, all under the student's own gate or not at all.
    "CREATE FUNCTION badgerlink.submit_gate(p_id uuid, p_book text, p_tollgate integer, p_cleared boolean, "
    "p_seconds real, p_played_at timestamptz, p_words jsonb) RETURNS text LANGUAGE plpgsql "
    "SECURITY DEFINER SET search_path = badgerlink, pg_temp AS $$ DECLARE owner text; reason text; "
    "entry jsonb := jsonb_build_object('book', p_book, 'tollgate', p_tollgate, 'cleared', p_cleared, "
    "'seconds', p_seconds, 'playedat', p_played_at, 'words', p_words); BEGIN "
    "SELECT g.student INTO owner FROM badgerlink.gates g WHERE g.id = p_id; "
    "IF FOUND AND owner = session_user THEN RETURN 'ok'; END IF; "
    "reason := CASE "
    "WHEN FOUND THEN '编号已被另一名学生的记录使用' "
    "WHEN p_id IS NULL OR p_book IS NULL OR p_tollgate IS NULL OR p_cleared IS NULL OR p_seconds IS NULL "
    "OR p_played_at IS NULL OR p_words IS NULL THEN '记录不完整' "
    "WHEN length(p_book) > 255 THEN '书名太长' "
    "WHEN p_tollgate NOT BETWEEN 0 AND 100000 THEN '关数不对' "
    "WHEN p_seconds NOT BETWEEN 0 AND 86400 THEN '用时不对' "
    "WHEN p_played_at > now() + interval '1 hour' THEN '游戏日期在将来' "
    "WHEN p_played_at < timestamptz '2000-01-01 00:00Z' THEN '游戏日期太早' "
    "WHEN jsonb_typeof(p_words) <> 'array' OR jsonb_array_length(p_words) NOT BETWEEN 1 AND 100 "
    "THEN '单词的个数不对' "
    "WHEN EXISTS (SELECT FROM jsonb_array_elements(p_words) w WHERE jsonb_typeof(w) <> 'object' "
    "OR jsonb_typeof(w->'word') IS DISTINCT FROM 'string' OR length(w->>'word') NOT BETWEEN 1 AND 255 "
    "OR jsonb_typeof(w->'grade') IS DISTINCT FROM 'number' "
    "OR jsonb_typeof(w->'wrongpairs') IS DISTINCT FROM 'number' "
    "OR jsonb_typeof(w->'seconds') IS DISTINCT FROM 'number' "
    "OR (w->>'grade')::numeric NOT IN (1, 2, 3, 4) OR (w->>'wrongpairs')::numeric NOT BETWEEN 0 AND 1000 "
    "OR (w->>'wrongpairs')::numeric <> trunc((w->>'wrongpairs')::numeric) "
    "OR (w->>'seconds')::numeric NOT BETWEEN 0 AND 86400) THEN '单词的评分不对' END; "
    "IF reason IS NOT NULL THEN "
    "RETURN badgerlink.reject('gate', coalesce(p_id::text, ''), reason, entry); END IF; "
    "INSERT INTO badgerlink.gates (id, student, book, tollgate, cleared, seconds, played_at) "
    "VALUES (p_id, session_user, p_book, p_tollgate, p_cleared, p_seconds, p_played_at) "
    "ON CONFLICT (id) DO NOTHING; "
    "IF NOT FOUND THEN RETURN badgerlink.reject('gate', p_id::text, '编号已被另一名学生的记录使用', "
    "entry); END IF; "
    "INSERT INTO badgerlink.grades (gate_id, student, word, grade, wrong_pairs, seconds, played_at) "
    "SELECT p_id, session_user, w->>'word', (w->>'grade')::integer, (w->>'wrongpairs')::integer, "
    "(w->>'seconds')::real, p_played_at FROM jsonb_array_elements(p_words) w "
    "ON CONFLICT (gate_id, word) DO NOTHING; "
    "RETURN 'ok'; END $$",
    "REVOKE ALL ON FUNCTION badgerlink.book_gates(text), badgerlink.reject(text, text, text, jsonb), "
    "badgerlink.submit_score(uuid, text, integer, integer, integer, timestamptz), "
    "badgerlink.submit_gate(uuid, text, integer, boolean, real, timestamptz, jsonb) FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION badgerlink.submit_score(uuid, text, integer, integer, integer, timestamptz), "
    "badgerlink.submit_gate(uuid, text, integer, boolean, real, timestamptz, jsonb) "
    "TO badgerlink_student, badgerlink_teacher",
    // A new student's login comes with the limits every student has.
    "CREATE OR REPLACE FUNCTION badgerlink.add_student(p_name text, p_password text) RETURNS void "
    "LANGUAGE plpgsql SET search_path = badgerlink, pg_temp AS $$ BEGIN "
    "EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE badgerlink_student', p_name, p_password); "
    "PERFORM badgerlink.limit_student(p_name); "
    "INSERT INTO badgerlink.students (name) VALUES (p_name) ON CONFLICT DO NOTHING; END $$",
};

// What a student's login may use (settings of a group are not passed on to its members, so each login
// gets them): three connections (the game's sender, a window and the tool), statements of at most ten
// seconds and a transaction left idle for at most thirty. A student may still lift the time-outs in a
// session of their own; the connections and the temporary files (set by the cluster owner) stay bounded. Run
// with the caller's rights: a role that may change roles (the teacher).
const char* const LimitStudentFunction =
    "CREATE OR REPLACE FUNCTION badgerlink.limit_student(p_name text) RETURNS void LANGUAGE plpgsql "
    "SET search_path = badgerlink, pg_temp AS $$ BEGIN "
    "EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 3', p_name); "
    "EXECUTE format('ALTER ROLE %I SET statement_timeout = %L', p_name, '10s'); "
    "EXECUTE format('ALTER ROLE %I SET idle_in_transaction_session_timeout = %L', p_name, '30s'); END $$";

// The connections a student login may hold, and those kept for the teachers.
constexpr int StudentConnections = 3;
constexpr int TeacherConnections = 10;

QString Message(const QString& what, const QString& detail) {
    const QString line = OneLine(detail);
    return line.isEmpty() ? what : QStringLiteral("%1（%2）").arg(what, line);
}

// A password of 16 letters and digits, without the ones easily mistaken for each other.
QString NewPassword() {
    static const QString alphabet =
        QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 16; ++i)
        password += alphabet.at(static_cast<int>(QRandomGenerator::system()->bounded(alphabet.size())));
    return password;
}

// A time the server gives as seconds since 1970, in UTC (cheap to make; shown with toLocalTime()).
QDateTime ServerTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

QString OneLine(const QString& text) {
    // libpq continues a sentence on a line starting with a tab, and may give the same sentence twice
    // (once from the server, once of its own) when the server goes away.
    QStringList sentences;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        if (line.isEmpty()) continue;
        if (raw.startsWith(QLatin1Char('\t')) && !sentences.isEmpty())
            sentences.last() += QLatin1Char(' ') + line;
        else
            sentences << line;
    }
    sentences.removeDuplicates();
    return sentences.join(QStringLiteral("；"));
}

TPgClassClient::TPgClassClient(const QString& connInfo) : FConnInfo(connInfo.trimmed()) {
    FState = FConnInfo.isEmpty() ? TClassState::NotConfigured : TClassState::Offline;
}

void TPgClassClient::SetConnInfo(const QString& connInfo) {
    if (connInfo.trimmed() == FConnInfo) return;
    FConn.Close();
    FConnInfo = connInfo.trimmed();
    FState = FConnInfo.isEmpty() ? TClassState::NotConfigured : TClassState::Offline;
}

bool TPgClassClient::Connect(QString* error) {
    if (FConn.IsOpen()) return true;
    if (FConnInfo.isEmpty()) {
        FState = TClassState::NotConfigured;
        if (error)
            *error = QStringLiteral("没有设置班级服务器（配置文件 [class] 一节的 Server，或 --server）");
        return false;
    }
    // No session state is set: times travel as UTC instants both ways, so the connection may as well
    // be one a pooler (PgBouncer, transaction pooling) lends for each transaction.
    if (FConn.Open(FConnInfo)) {
        FState = TClassState::Connected;
        return true;
    }
    if (FConn.Fault() == TPgConnection::TFault::Refused) {
        FState = TClassState::Refused;
        if (error) *error = ClassRefusedMessage();
    } else if (FConn.Fault() == TPgConnection::TFault::UnknownHost) {
        FState = TClassState::UnknownServer;
        if (error)
            *error = Message(QStringLiteral("找不到班级服务器：没有这个名字的主机"), FConn.ErrorText());
    } else {
        FState = TClassState::Offline;
        if (error) *error = Message(QStringLiteral("无法连接班级服务器"), FConn.ErrorText());
    }
    return false;
}

void TPgClassClient::Disconnect() {
    FConn.Close();
    if (FState == TClassState::Connected) FState = TClassState::Offline;
}

bool TPgClassClient::Fail(QString* error, const QString& what, const TPgResult& result) {
    const QString state = result.SqlState();
    FLastState = state;
    QString text;
    if (FConn.IsBroken()) {
        FConn.Close();
        FState = TClassState::Offline;
        text = Message(QStringLiteral("%1：与班级服务器的连接断了").arg(what), FConn.ErrorText());
    } else if (state == QLatin1String("42501")) {
        text = QStringLiteral("%1：班级服务器不允许（%2）").arg(what, OneLine(result.PrimaryMessage()));
    } else if (state == QLatin1String("3F000") || state == QLatin1String("42P01") ||
               state == QLatin1String("42883")) {
        text = QStringLiteral("%1：班级服务器上还没有建好班级（请老师先运行 badgerlink-lib class init）")
                   .arg(what);
    } else {
        // The server's message without its context, which may quote the statement and its values.
        const QString primary = result.PrimaryMessage();
        text = Message(what, !primary.isEmpty()         ? primary
                             : result.Error().isEmpty() ? FConn.ErrorText()
                                                        : result.Error());
    }
    if (error) *error = text;
    return false;
}

bool TPgClassClient::InitSchema(int* version, QString* error, QStringList* notes) {
    if (!Connect(error)) return false;
    const QString what = QStringLiteral("无法建立班级");
    for (const char* statement : BootstrapStatements) {
        TPgResult r = FConn.Exec(QString::fromUtf8(statement));
        // Two inits at once may both try to make the same thing; the second finds it there next time.
        if (!r.Ok() && r.SqlState() != QLatin1String("23505") && r.SqlState() != QLatin1String("42710"))
            return Fail(error, what, r);
    }
    TPgResult r = FConn.Exec(QStringLiteral("BEGIN"));
    if (!r.Ok()) return Fail(error, what, r);
    auto rollback = [&](const TPgResult& failed) {
        Fail(error, what, failed);
        if (FConn.IsOpen()) FConn.Run(QStringLiteral("ROLLBACK"));
        return false;
    };
    // One init at a time changes the schema.
    r = FConn.Exec(QStringLiteral("LOCK TABLE badgerlink.schema_version IN EXCLUSIVE MODE"));
    if (!r.Ok()) return rollback(r);
    r = FConn.Exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM badgerlink.schema_version"));
    if (!r.Ok()) return rollback(r);
    const int current = static_cast<int>(r.Integer(0, 0));
    if (current > ClassSchemaVersion) {
        FConn.Run(QStringLiteral("ROLLBACK"));
        if (error)
            *error =
                QStringLiteral("班级服务器上的班级由较新版本的程序建立（版本 %1），本程序只认识到版本 %2")
                    .arg(current)
                    .arg(ClassSchemaVersion);
        return false;
    }
    if (current < 1) {
        for (const char* statement : Version1Statements) {
            r = FConn.Exec(QString::fromUtf8(statement));
            if (!r.Ok()) return rollback(r);
        }
    }
    if (current < 2) {
        for (const char* statement : Version2Statements) {
            r = FConn.Exec(QString::fromUtf8(statement));
            if (!r.Ok()) return rollback(r);
        }
    }
    if (current < ClassSchemaVersion) {
        r = FConn.Exec(QStringLiteral("DELETE FROM badgerlink.schema_version"));
        if (!r.Ok()) return rollback(r);
        r = FConn.Exec(QStringLiteral("INSERT INTO badgerlink.schema_version (version) VALUES ($1)"),
                       {QString::number(ClassSchemaVersion)});
        if (!r.Ok()) return rollback(r);
    }
    // The role that sets up the class teaches it.
    r = FConn.Exec(
        QStringLiteral("DO $$ BEGIN IF NOT pg_has_role(current_user, 'badgerlink_teacher', 'MEMBER') "
                       "THEN EXECUTE format('GRANT badgerlink_teacher TO %I', current_user); "
                       "END IF; END $$"));
    if (!r.Ok()) return rollback(r);
    r = FConn.Exec(QStringLiteral("COMMIT"));
    if (!r.Ok()) return Fail(error, what, r);
    if (!LimitStudents(notes, error)) return false;
    if (version) *version = ClassSchemaVersion;
    return true;
}

bool TPgClassClient::LimitStudents(QStringList* notes, QString* error) {
    const QString what = QStringLiteral("无法限制学生");
    for (const QString& statement :
         {QString::fromUtf8(LimitStudentFunction),
          QStringLiteral("REVOKE ALL ON FUNCTION badgerlink.limit_student(text) FROM PUBLIC"),
          QStringLiteral("GRANT EXECUTE ON FUNCTION badgerlink.limit_student(text) TO badgerlink_teacher")}) {
        TPgResult r = FConn.Exec(statement);
        // Another role's init made it: that one may keep it.
        if (!r.Ok() && r.SqlState() != QLatin1String("42501")) return Fail(error, what, r);
    }
    auto note = [&](const QString& line) {
        if (notes) notes->append(line);
    };
    auto firstValue = [&](const QString& statement) {
        TPgResult r = FConn.Exec(statement);
        return r.Ok() && r.Rows() > 0 ? r.Text(0, 0) : QString();
    };
    const QString owner =
        QStringLiteral("只有集群所有者（超级用户，如 postgres）能设置，请以它的身份再运行一次 "
                       "badgerlink-lib class init");

    // The students made before: each gets the limits of a new one.
    TPgResult r = FConn.Exec(
        QStringLiteral("SELECT m.rolname FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid "
                       "JOIN pg_roles m ON m.oid = a.member WHERE g.rolname = 'badgerlink_student' "
                       "AND m.rolcanlogin ORDER BY 1"));
    if (!r.Ok()) return Fail(error, what, r);
    const int students = r.Rows();
    for (int i = 0; i < students; ++i) {
        const QString name = r.Text(i, 0);
        TPgResult limited = FConn.Exec(QStringLiteral("SELECT badgerlink.limit_student($1)"), {name});
        if (!limited.Ok())
            note(
                QStringLiteral("没能限制学生“%1”的连接数和语句时间：%2").arg(name, OneLine(limited.Error())));
    }

    // PostgreSQL 15 reserves connections only for superusers: the teachers' are kept free by the sum of
    // the students' limits staying below what the server allows.
    const int maxConnections =
        firstValue(QStringLiteral("SELECT current_setting('max_connections')")).toInt();
    const int reserved =
        firstValue(QStringLiteral("SELECT current_setting('superuser_reserved_connections')")).toInt();
    if (maxConnections > 0 && students * StudentConnections > maxConnections - reserved - TeacherConnections)
        note(QStringLiteral(
                 "%1 名学生每人最多 %2 个连接，共 %3 个，超过了服务器的 max_connections（%4）减去留给"
                 "超级用户的 %5 个和留给老师的 %6 个：请集群所有者调高 max_connections（改后重启服务器）")
                 .arg(students)
                 .arg(StudentConnections)
                 .arg(students * StudentConnections)
                 .arg(maxConnections)
                 .arg(reserved)
                 .arg(TeacherConnections));

    // Temporary files of one statement (a huge sort) are bounded for everyone in the class's database,
    // unless the owner bounded them already (the server's configuration, or the database's).
    const QString databaseLimit = QStringLiteral(
        "SELECT count(*) FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase "
        "WHERE d.datname = current_database() AND s.setrole = 0 "
        "AND array_to_string(s.setconfig, ' ') LIKE '%temp_file_limit=%'");
    if (firstValue(QStringLiteral("SELECT current_setting('temp_file_limit')")) == QLatin1String("-1") &&
        firstValue(databaseLimit) != QLatin1String("1")) {
        FConn.Exec(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET temp_file_limit = %L', "
                                  "current_database(), '256MB'); END $$"));
        if (firstValue(databaseLimit) != QLatin1String("1"))
            note(QStringLiteral("没能限制临时文件的大小（temp_file_limit）：") + owner);
    }

    // Large objects: nobody in the class's database makes one. A REVOKE by a role without the right to
    // it only warns, so what counts is whether PUBLIC still may.
    FConn.Exec(QStringLiteral(
        "REVOKE EXECUTE ON FUNCTION pg_catalog.lo_from_bytea(oid, bytea), pg_catalog.lo_create(oid), "
        "pg_catalog.lo_creat(integer), pg_catalog.lo_import(text), pg_catalog.lo_import(text, oid), "
        "pg_catalog.lo_open(oid, integer), pg_catalog.lo_put(oid, bigint, bytea), "
        "pg_catalog.lowrite(integer, bytea) FROM PUBLIC"));
    if (firstValue(QStringLiteral(
            "SELECT count(*) FROM pg_proc p, aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a "
            "WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname IN ('lo_from_bytea', "
            "'lo_create', 'lo_creat', 'lo_open', 'lo_put', 'lowrite') AND a.grantee = 0 "
            "AND a.privilege_type = 'EXECUTE'")) != QLatin1String("0"))
        note(QStringLiteral("没能禁止学生建立大对象（lo_from_bytea 等）：") + owner);
    if (firstValue(QStringLiteral("SELECT current_setting('lo_compat_privileges')")) == QLatin1String("on"))
        note(QStringLiteral("服务器的 lo_compat_privileges 是 on，谁都能读写大对象：请集群所有者在 "
                            "postgresql.conf 里改成 off"));

    // The cluster's other databases that everyone may enter.
    for (const QString& database : {QStringLiteral("postgres"), QStringLiteral("template1")}) {
        const QString open = QStringLiteral(
            "SELECT count(*) FROM pg_database d, aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) a "
            "WHERE d.datname = $1 AND d.datname <> current_database() AND a.grantee = 0 "
            "AND a.privilege_type IN ('CONNECT', 'TEMPORARY')");
        TPgResult before = FConn.Exec(open, {database});
        if (!before.Ok() || before.Text(0, 0) == QLatin1String("0")) continue;
        FConn.Exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(database));
        TPgResult after = FConn.Exec(open, {database});
        if (!after.Ok() || after.Text(0, 0) != QLatin1String("0"))
            note(QStringLiteral("没能禁止学生连接数据库“%1”（收回 PUBLIC 的连接权限）：").arg(database) +
                 owner);
    }
    return true;
}

QString StudentNameProblem(const QString& name) {
    if (name.trimmed().isEmpty() || name.toUtf8().size() > 63)
        return QStringLiteral("“%1”不能作为学生的用户名：要有 1 到 63 个字节").arg(name);
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("学生的用户名不能含有制表符、换行等控制字符");
    // Names PostgreSQL keeps for itself.
    static const QStringList reserved = {QStringLiteral("public"), QStringLiteral("none"),
                                         QStringLiteral("current_user"), QStringLiteral("current_role"),
                                         QStringLiteral("session_user")};
    if (reserved.contains(name, Qt::CaseInsensitive) || name.startsWith(QLatin1String("pg_")))
        return QStringLiteral("“%1”是数据库保留的名字，不能作为学生的用户名").arg(name);
    return {};
}

bool TPgClassClient::AddStudent(const QString& name, QString* password, QString* error) {
    const QString refused = StudentNameProblem(name);
    if (!refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    if (!Connect(error)) return false;
    const QString plain = NewPassword();
    // The server stores only the verifier, made here; the password itself never travels.
    const QString verifier = FConn.EncryptPassword(plain, name);
    if (verifier.isEmpty()) return Fail(error, QStringLiteral("无法为学生生成密码"), TPgResult());
    TPgResult r = FConn.Exec(QStringLiteral("SELECT badgerlink.add_student($1, $2)"), {name, verifier});
    if (!r.Ok()) {
        if (r.SqlState() == QLatin1String("42710")) {
            if (error) *error = QStringLiteral("无法添加学生：用户“%1”已经存在").arg(name);
            return false;
        }
        // Fail gives the server's own words only; should they ever quote the verifier, it goes.
        QString text;
        Fail(&text, QStringLiteral("无法添加学生“%1”").arg(name), r);
        text.replace(verifier, QStringLiteral("…"));
        text.replace(plain, QStringLiteral("…"));
        if (error) *error = text;
        return false;
    }
    if (password) *password = plain;
    return true;
}

bool TPgClassClient::Publish(TDataInterface& local, std::int32_t key, std::int32_t* revision,
                             QString* error) {
    QString name;
    QString table;
    std::int32_t bookClass = 7;
    std::int32_t count = 0;
    TWordInfos words;
    try {
        name = GetBookName(local, key);
        table = GetBookStoreTable(local, key);
        bookClass = GetBookClass(local, key);
        count = GetBookWordCount(local, key);
    } catch (const TAppError& e) {
        if (error) *error = e.Message();
        return false;
    }
    if (table.isEmpty()) {
        if (error) *error = QStringLiteral("没有编号为 %1 的课本").arg(key);
        return false;
    }
    if (count <= 0 || !LoadGateWords(local, table, 1, count, words) || words.empty()) {
        if (error) *error = QStringLiteral("课本“%1”没有可以发布的单词").arg(name);
        return false;
    }
    if (!Connect(error)) return false;
    QJsonArray list;
    for (const TWordInfo& w : words)
        list.append(QJsonArray{w.Spelling, w.Pronunciation, w.Meaning});
    const QString wordsJson = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    const QString what = QStringLiteral("无法发布课本“%1”").arg(name);
    TPgResult r = FConn.Exec(QStringLiteral("BEGIN"));
    if (!r.Ok()) return Fail(error, what, r);
    auto rollback = [&](const TPgResult& failed) {
        Fail(error, what, failed);
        if (FConn.IsOpen()) FConn.Run(QStringLiteral("ROLLBACK"));
        return false;
    };
    r = FConn.Exec(
        QStringLiteral("INSERT INTO badgerlink.books (key, name, class, word_count) "
                       "VALUES ($1, $2, $3, $4) ON CONFLICT (key) DO UPDATE SET "
                       "name = excluded.name, class = excluded.class, word_count = excluded.word_count, "
                       "revision = badgerlink.books.revision + 1, published_at = now() "
                       "RETURNING revision"),
        {QString::number(key), name, QString::number(bookClass),
         QString::number(static_cast<qlonglong>(words.size()))});
    if (!r.Ok()) return rollback(r);
    const std::int32_t published = static_cast<std::int32_t>(r.Integer(0, 0));
    r = FConn.Exec(QStringLiteral("DELETE FROM badgerlink.book_words WHERE book_key = $1"),
                   {QString::number(key)});
    if (!r.Ok()) return rollback(r);
    r = FConn.Exec(QStringLiteral("INSERT INTO badgerlink.book_words (book_key, position, spelling, "
                                  "pronunciation, meaning) SELECT $1, t.n, t.w->>0, coalesce(t.w->>1, ''), "
                                  "coalesce(t.w->>2, '') FROM jsonb_array_elements($2::jsonb) "
                                  "WITH ORDINALITY AS t(w, n)"),
                   {QString::number(key), wordsJson});
    if (!r.Ok()) return rollback(r);
    r = FConn.Exec(QStringLiteral("COMMIT"));
    if (!r.Ok()) return Fail(error, what, r);
    if (revision) *revision = published;
    return true;
}

bool TPgClassClient::Unpublish(std::int32_t key, QString* error) {
    if (!Connect(error)) return false;
    TPgResult r =
        FConn.Exec(QStringLiteral("DELETE FROM badgerlink.books WHERE key = $1"), {QString::number(key)});
    if (!r.Ok()) return Fail(error, QStringLiteral("无法撤下课本 %1").arg(key), r);
    if (r.Affected() == 0) {
        if (error) *error = QStringLiteral("班级服务器上没有编号为 %1 的课本").arg(key);
        return false;
    }
    return true;
}

std::vector<TClassBook> TPgClassClient::Books(QString* error) {
    std::vector<TClassBook> books;
    if (error) error->clear();
    if (!Connect(error)) return books;
    TPgResult r = FConn.Exec(QStringLiteral("SELECT key, name, class, word_count, revision, "
                                            "extract(epoch FROM published_at)::bigint "
                                            "FROM badgerlink.books ORDER BY key"));
    if (!r.Ok()) {
        Fail(error, QStringLiteral("无法读取班级课本"), r);
        return books;
    }
    for (int i = 0; i < r.Rows(); ++i) {
        TClassBook b;
        b.Key = static_cast<std::int32_t>(r.Integer(i, 0));
        b.Name = r.Text(i, 1);
        b.BookClass = static_cast<std::int32_t>(r.Integer(i, 2));
        b.WordCount = static_cast<std::int32_t>(r.Integer(i, 3));
        b.Revision = static_cast<std::int32_t>(r.Integer(i, 4));
        b.PublishedAt = ServerTime(r.Integer(i, 5));
        books.push_back(b);
    }
    return books;
}

bool TPgClassClient::FetchBook(std::int32_t key, TDataInterface& local, std::int32_t* localKey,
                               QString* error) {
    if (!Connect(error)) return false;
    // One statement: the book and its words as of one moment, even while the teacher publishes.
    TPgResult r =
        FConn.Exec(QStringLiteral("SELECT b.name, b.class, b.revision, w.spelling, w.pronunciation, "
                                  "w.meaning FROM badgerlink.books b JOIN badgerlink.book_words w "
                                  "ON w.book_key = b.key WHERE b.key = $1 ORDER BY w.position"),
                   {QString::number(key)});
    if (!r.Ok()) return Fail(error, QStringLiteral("无法取得班级课本"), r);
    if (r.Rows() == 0) {
        if (error) *error = QStringLiteral("班级服务器上没有编号为 %1 的课本").arg(key);
        return false;
    }
    TWordInfos words;
    words.reserve(static_cast<std::size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
        TWordInfo word;
        word.Spelling = r.Text(i, 3);
        word.Pronunciation = r.Text(i, 4);
        word.Meaning = r.Text(i, 5);
        words.push_back(word);
    }
    return SaveClassBook(local, key, r.Text(0, 0), static_cast<std::int32_t>(r.Integer(0, 1)),
                         static_cast<std::int32_t>(r.Integer(0, 2)), words, localKey, error);
}

std::vector<TClassScore> TPgClassClient::Leaderboard(const std::optional<QString>& book,
                                                     std::int32_t difficulty, std::int32_t count,
                                                     QString* error) {
    std::vector<TClassScore> scores;
    if (error) error->clear();
    if (!Connect(error)) return scores;
    TPgResult r = FConn.Exec(
        QStringLiteral("SELECT student, book, difficulty, score, play_seconds, "
                       "extract(epoch FROM played_at)::bigint "
                       "FROM badgerlink.leaderboard($1, $2, $3)"),
        {book ? TPgValue(*book) : TPgValue(), QString::number(difficulty), QString::number(count)});
    if (!r.Ok()) {
        Fail(error, QStringLiteral("无法读取班级排行榜"), r);
        return scores;
    }
    for (int i = 0; i < r.Rows(); ++i) {
        TClassScore s;
        s.Student = r.Text(i, 0);
        s.Book = r.Text(i, 1);
        s.Difficulty = static_cast<std::int32_t>(r.Integer(i, 2));
        s.Score = static_cast<std::int32_t>(r.Integer(i, 3));
        s.PlaySeconds = static_cast<std::int32_t>(r.Integer(i, 4));
        s.PlayedAt = ServerTime(r.Integer(i, 5));
        scores.push_back(s);
    }
    return scores;
}

bool TPgClassClient::Report(std::vector<TStudentReport>& students, std::vector<TWordReport>& words,
                            QString* error, std::vector<TRejectionReport>* rejections) {
    students.clear();
    words.clear();
    if (rejections) rejections->clear();
    if (!Connect(error)) return false;
    const QString what = QStringLiteral("无法生成班级报告");
    TPgResult r = FConn.Exec(QStringLiteral(
        "SELECT st.name, "
        "(SELECT count(*) FROM (SELECT played_at::date FROM badgerlink.scores WHERE student = st.name "
        "UNION SELECT played_at::date FROM badgerlink.gates WHERE student = st.name) d), "
        "(SELECT count(*) FROM badgerlink.gates WHERE student = st.name), "
        "(SELECT count(DISTINCT word) FROM badgerlink.grades WHERE student = st.name) "
        "FROM (SELECT name FROM badgerlink.students UNION SELECT student FROM badgerlink.scores "
        "UNION SELECT student FROM badgerlink.gates) st(name) ORDER BY st.name"));
    if (!r.Ok()) return Fail(error, what, r);
    for (int i = 0; i < r.Rows(); ++i)
        students.push_back({r.Text(i, 0), static_cast<std::int32_t>(r.Integer(i, 1)),
                            static_cast<std::int32_t>(r.Integer(i, 2)),
                            static_cast<std::int32_t>(r.Integer(i, 3))});
    r = FConn.Exec(
        QStringLiteral("SELECT word, count(DISTINCT student) FILTER (WHERE grade = 1 OR wrong_pairs > 0), "
                       "count(DISTINCT student) FROM badgerlink.grades GROUP BY word "
                       "HAVING count(DISTINCT student) FILTER (WHERE grade = 1 OR wrong_pairs > 0) > 0 "
                       "ORDER BY 2 DESC, word"));
    if (!r.Ok()) return Fail(error, what, r);
    for (int i = 0; i < r.Rows(); ++i)
        words.push_back({r.Text(i, 0), static_cast<std::int32_t>(r.Integer(i, 1)),
                         static_cast<std::int32_t>(r.Integer(i, 2))});
    if (!rejections) return true;
    r = FConn.Exec(
        QStringLiteral("SELECT student, reason, count(*), extract(epoch FROM max(received_at))::bigint "
                       "FROM badgerlink.rejections GROUP BY student, reason ORDER BY student, 3 DESC, "
                       "reason"));
    if (!r.Ok()) return Fail(error, what, r);
    for (int i = 0; i < r.Rows(); ++i)
        rejections->push_back({r.Text(i, 0), r.Text(i, 1), static_cast<std::int32_t>(r.Integer(i, 2)),
                               ServerTime(r.Integer(i, 3))});
    return true;
}

bool TPgClassClient::SendEntry(const TOutboxEntry& entry, QString* error, bool* rejected) {
    if (rejected) *rejected = false;
    if (!Connect(error)) return false;
    const QJsonObject& p = entry.Payload;
    TPgResult r;
    // The server checks the entry and keeps it, or keeps it as a rejection for the teacher: either way
    // it has it.
    if (entry.Kind == ClassOutboxScore) {
        r = FConn.Exec(QStringLiteral("SELECT badgerlink.submit_score($1, $2, $3, $4, $5, $6)"),
                       {entry.Uuid, p.value(QStringLiteral("book")).toString(),
                        QString::number(p.value(QStringLiteral("difficulty")).toInt()),
                        QString::number(p.value(QStringLiteral("score")).toInt()),
                        QString::number(p.value(QStringLiteral("playseconds")).toInt(-1)),
                        p.value(QStringLiteral("playedat")).toString()});
    } else if (entry.Kind == ClassOutboxGate) {
        // The gate and its words in one call, so they arrive together or not at all.
        const QString words = QString::fromUtf8(
            QJsonDocument(p.value(QStringLiteral("words")).toArray()).toJson(QJsonDocument::Compact));
        r = FConn.Exec(
            QStringLiteral("SELECT badgerlink.submit_gate($1, $2, $3, $4, $5, $6, $7)"),
            {entry.Uuid, p.value(QStringLiteral("book")).toString(),
             QString::number(p.value(QStringLiteral("tollgate")).toInt()),
             p.value(QStringLiteral("cleared")).toBool() ? QStringLiteral("true") : QStringLiteral("false"),
             QString::number(p.value(QStringLiteral("seconds")).toDouble()),
             p.value(QStringLiteral("playedat")).toString(), words});
    } else {
        if (error) *error = QStringLiteral("不认识的班级记录“%1”").arg(entry.Kind);
        return false;
    }
    if (!r.Ok()) return Fail(error, QStringLiteral("无法把记录发给班级"), r);
    if (rejected) *rejected = r.Text(0, 0) == QLatin1String("rejected");
    return true;
}

TOutboxSendResult TPgClassClient::SendOutbox(TDataInterface& local) {
    TOutboxSendResult result;
    if (!Connect(&result.Error)) {
        result.Pending = std::max<std::int64_t>(CountPendingOutbox(local), 0);
        return result;
    }
    for (;;) {
        QString error;
        const std::vector<TOutboxEntry> entries = LoadPendingOutbox(local, 100, &error);
        if (!error.isEmpty()) {
            result.Error = error;
            break;
        }
        if (entries.empty()) {
            result.Complete = true;
            break;
        }
        // A batch goes in one server transaction: after its COMMIT the server has all of it, and only
        // then is it marked sent here. A crash in between sends it again, and the server ignores the
        // repeats.
        QStringList uuids;
        bool batchSent = false;
        std::int64_t batchRejected = 0;
        if (entries.size() > 1 && FConn.Run(QStringLiteral("BEGIN"))) {
            std::int64_t refused = 0;
            for (const TOutboxEntry& entry : entries) {
                bool rejected = false;
                if (!SendEntry(entry, &error, &rejected)) break;
                uuids << entry.Uuid;
                if (rejected) ++refused;
            }
            batchRejected = refused;
            if (uuids.size() == static_cast<qsizetype>(entries.size()) &&
                FConn.Run(QStringLiteral("COMMIT"))) {
                batchSent = true;
            } else {
                uuids.clear();
                if (FConn.IsOpen()) FConn.Run(QStringLiteral("ROLLBACK"));
            }
        }
        if (batchSent) {
            if (!MarkOutboxSent(local, uuids, &error)) {
                result.Error = error;
                break;
            }
            result.Sent += static_cast<std::int64_t>(uuids.size()) - batchRejected;
            result.Rejected += batchRejected;
            continue;
        }
        if (!FConn.IsOpen()) {
            FState = TClassState::Offline;
            result.Error = error.isEmpty() ? QStringLiteral("与班级服务器的连接断了") : error;
            break;
        }
        // One at a time: finds the entry the server will not take.
        bool stopped = false;
        for (const TOutboxEntry& entry : entries) {
            QString sendError;
            bool rejected = false;
            if (!SendEntry(entry, &sendError, &rejected)) {
                // An entry the server can never take (its data broken) must not hold up the others.
                if (FConn.IsOpen() && (FLastState.startsWith(QLatin1String("22")) ||
                                       FLastState.startsWith(QLatin1String("23")))) {
                    if (MarkOutboxSent(local, {entry.Uuid}, &error)) {
                        ++result.Rejected;
                        continue;
                    }
                }
                CountOutboxAttempt(local, entry.Uuid);
                result.Error = sendError;
                stopped = true;
                break;
            }
            if (!MarkOutboxSent(local, {entry.Uuid}, &error)) {
                result.Error = error;
                stopped = true;
                break;
            }
            ++(rejected ? result.Rejected : result.Sent);
        }
        if (stopped) break;
    }
    result.Pending = std::max<std::int64_t>(CountPendingOutbox(local), 0);
    return result;
}
