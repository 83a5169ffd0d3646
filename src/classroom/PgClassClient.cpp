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

QString Message(const QString& what, const QString& detail) {
    return detail.isEmpty() ? what : QStringLiteral("%1（%2）").arg(what, detail);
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
        text = QStringLiteral("%1：班级服务器不允许（%2）").arg(what, result.Error());
    } else if (state == QLatin1String("3F000") || state == QLatin1String("42P01") ||
               state == QLatin1String("42883")) {
        text = QStringLiteral("%1：班级服务器上还没有建好班级（请老师先运行 badgerlink-lib class init）")
                   .arg(what);
    } else {
        text = Message(what, result.Error().isEmpty() ? FConn.ErrorText() : result.Error());
    }
    if (error) *error = text;
    return false;
}

bool TPgClassClient::InitSchema(int* version, QString* error) {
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
    if (version) *version = ClassSchemaVersion;
    return true;
}

bool TPgClassClient::AddStudent(const QString& name, QString* password, QString* error) {
    if (name.trimmed().isEmpty() || name.toUtf8().size() > 63 || name.contains(QChar(0))) {
        if (error) *error = QStringLiteral("“%1”不能作为学生的用户名（1 到 63 个字节）").arg(name);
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
        return Fail(error, QStringLiteral("无法添加学生“%1”").arg(name), r);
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
                            QString* error) {
    students.clear();
    words.clear();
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
    return true;
}

bool TPgClassClient::SendEntry(const TOutboxEntry& entry, QString* error) {
    if (!Connect(error)) return false;
    const QJsonObject& p = entry.Payload;
    TPgResult r;
    if (entry.Kind == ClassOutboxScore) {
        r = FConn.Exec(
            QStringLiteral("INSERT INTO badgerlink.scores (id, book, difficulty, score, play_seconds, "
                           "played_at) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO NOTHING"),
            {entry.Uuid, p.value(QStringLiteral("book")).toString(),
             QString::number(p.value(QStringLiteral("difficulty")).toInt()),
             QString::number(p.value(QStringLiteral("score")).toInt()),
             QString::number(p.value(QStringLiteral("playseconds")).toInt(-1)),
             p.value(QStringLiteral("playedat")).toString()});
    } else if (entry.Kind == ClassOutboxGate) {
        // The gate and its words in one statement, so they arrive together or not at all.
        const QString words = QString::fromUtf8(
            QJsonDocument(p.value(QStringLiteral("words")).toArray()).toJson(QJsonDocument::Compact));
        r = FConn.Exec(
            QStringLiteral(
                "WITH gate AS (INSERT INTO badgerlink.gates (id, book, tollgate, cleared, seconds, "
                "played_at) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO NOTHING) "
                "INSERT INTO badgerlink.grades (gate_id, word, grade, wrong_pairs, seconds, played_at) "
                "SELECT $1, w->>'word', (w->>'grade')::integer, (w->>'wrongpairs')::integer, "
                "(w->>'seconds')::real, $6 FROM jsonb_array_elements($7::jsonb) w "
                "ON CONFLICT (gate_id, word) DO NOTHING"),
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
        if (entries.size() > 1 && FConn.Run(QStringLiteral("BEGIN"))) {
            for (const TOutboxEntry& entry : entries) {
                if (!SendEntry(entry, &error)) break;
                uuids << entry.Uuid;
            }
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
            result.Sent += static_cast<std::int64_t>(uuids.size());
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
            if (!SendEntry(entry, &sendError)) {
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
            ++result.Sent;
        }
        if (stopped) break;
    }
    result.Pending = std::max<std::int64_t>(CountPendingOutbox(local), 0);
    return result;
}
