#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

class SingletonMOContext;

// One stored group-buy coupon (a deal). Every TuanData belongs to the store context
// (SingletonMOContext), which makes it, owns it and keeps exactly one object per stored
// deal: fetching the same deal twice gives the same pointer. Pointers stay valid for the
// life of the context (the process, unless a test resets it).
//
// An attribute is std::nullopt when it is absent (NULL in the store), never an empty
// string or a zero standing in for "none". A setter changes the object in memory only; the
// change reaches the file with the next saveChangeToDB().
//
// The class operations are the only way the rest of the program reads and changes deals.
// A deal is addressed by its key: the whole message text, compared for exact equality with
// tuanContent. Everything runs on the main thread.
class TuanData {
public:
    // The values of tuanState. They are stored and sent to the service, so they are fixed.
    static constexpr int kStateActive = 100;
    static constexpr int kStateReminderCancelled = 1000;
    static constexpr int kStateExpired = 1500;
    static constexpr int kStateUsed = 10000;
    static constexpr int kStateDeleted = 20000;

    TuanData(const TuanData&) = delete;
    TuanData& operator=(const TuanData&) = delete;

    // --- Attributes ------------------------------------------------------------------
    // Times are whole seconds since 1970.

    // When the deal was marked used; absent when not used.
    std::optional<qint64> usedTime() const { return usedTime_; }
    void setUsedTime(std::optional<qint64> value);

    // The service's id of the deal; absent until the service acknowledged an upload.
    std::optional<QString> recordid() const { return recordid_; }
    void setRecordid(std::optional<QString> value);

    // The user's memo, stored with the prefix "备注：".
    std::optional<QString> comments() const { return comments_; }
    void setComments(std::optional<QString> value);

    // True when the service holds the deal's latest state.
    std::optional<bool> synchronized() const { return synchronized_; }
    void setSynchronized(std::optional<bool> value);

    // Shop name as the parser found it.
    std::optional<QString> tuanWebsite() const { return tuanWebsite_; }
    void setTuanWebsite(std::optional<QString> value);

    // End of validity: 23:59:59 local time of the last valid day; 0 when none.
    std::optional<qint64> endDate() const { return endDate_; }
    void setEndDate(std::optional<qint64> value);

    // Start of validity; 0 when none.
    std::optional<qint64> startDate() const { return startDate_; }
    void setStartDate(std::optional<qint64> value);

    // Icon id of the shop, which picks the shop's icon in the list.
    std::optional<QString> tuanPicture() const { return tuanPicture_; }
    void setTuanPicture(std::optional<QString> value);

    // One of the kState values (others may come from old files and are kept as they are).
    std::optional<int> tuanState() const { return tuanState_; }
    void setTuanState(std::optional<int> value);

    // The whole imported message text: the deal's key.
    std::optional<QString> tuanContent() const { return tuanContent_; }
    void setTuanContent(std::optional<QString> value);

    // True when the service refused the deal on its own (an upload of this deal alone was
    // refused for what it holds): it is not sent again until it changes. Any change of an
    // attribute other than synchronized and recordid clears it. Stored.
    bool refused() const { return refused_; }
    void setRefused(bool value);

    // Changes each time an attribute other than synchronized and recordid takes a new
    // value, and is never repeated within a process (not even by another deal or a reopened
    // store). Synchronisation notes it when it builds an upload and marks the deal
    // synchronised only when it is unchanged (markSynchronized(key, revision)), so a deal
    // changed while its upload was under way is not taken for uploaded. Not stored.
    std::uint64_t revision() const { return revision_; }

    // --- Forms of a deal ---------------------------------------------------------------

    // The upload form: "sms" tuanContent, "valid" startDate, "expire" endDate, "memo"
    // comments, "storename" tuanWebsite, "usetime" usedTime, in that order, each only when
    // its attribute is set (a start date of 0 is set and is sent).
    nlohmann::ordered_json getDataDictionary() const;

    // The reminder shown in the list, at platform::Clock::now():
    // active (100): "" without an end date (absent or 0); "已过期" once the end date has
    // come (the next read of the list marks it expired); "今天过期" for less than a day
    // left; else "还有%d天过期" with whole days left, at most 999.
    // 1000 "已取消提醒", 1500 "已过期", 10000 "已使用", 20000 "";
    // any other value (absent included) "还有999天过期".
    QString getTipText() const;

    // --- Class operations --------------------------------------------------------------
    // A list result is empty where no list results (nothing found, or the store could not
    // be read): a list that results is never empty, so callers test isEmpty() for "none".

    // The deal whose tuanContent equals key, or nullptr. With several, the latest stored.
    static TuanData* getTuanData(const QString& key);

    // The active deals (100) by end date, soonest first. First marks every active deal
    // whose end date (not 0) is not after now as expired (1500) and saves; synchronized
    // is left as it is by this.
    static QList<TuanData*> getAvailableTuanDataList();

    // The deal list: the active deals as above, then reminder-cancelled (1000), expired
    // (1500) and used (10000) deals, each group by end date with the latest first. Deleted
    // deals (20000) are never listed.
    static QList<TuanData*> getTuanDataList();

    // Every deal whose synchronized is false, deleted ones included, in storage order.
    static QList<TuanData*> getUnsynchronizedList();

    // Adds the deal of a deal dictionary ("sms" string required; see makeDealDictionary)
    // in state 100 with synchronized false, and saves. The text kept is the "sms" text up to
    // its first NUL character, the part a parser sees. A deal already stored with that
    // text in any state but deleted shows the notice "此团购已经存在" and changes nothing;
    // a deleted one is revived and keeps what the dictionary does not carry (recordid,
    // usedTime, ...). The look-up and the insert are one write transaction, so two processes
    // adding the same text store it once. False for a duplicate, a dictionary without an
    // "sms" string, or a failed save (nothing is added then, in memory either).
    static bool addTuanData(const nlohmann::ordered_json& dictionary);

    // addTuanData without the notice for a duplicate, telling why nothing was added. A
    // failed save is still reported as every failed save is (saveChangeToDB), and its
    // description is also put in *saveError when given.
    enum class AddResult { kAdded, kDuplicate, kNoText, kSaveFailed };
    static AddResult addDeal(const nlohmann::ordered_json& dictionary,
                             QString* saveError = nullptr);

    // Copies the keys of a deal dictionary into the deal, then saves: "sms" string
    // tuanContent, "id" string recordid, "valid" number startDate, "expire" number
    // endDate, "comments" string, "storename" string tuanWebsite, "pictureID" string
    // tuanPicture. Other keys, values of another kind (true is not a number) and numbers
    // that no whole second can hold are ignored; a fractional number is cut toward zero.
    // A null deal or a dictionary that is not an object changes nothing.
    static void copyTuanData(const nlohmann::ordered_json& dictionary, TuanData* deal);

    // copyTuanData without the save: the change stays in memory until the caller's
    // saveChangeToDB. Lets one service answer for many deals reach the file in one save.
    static void applyValues(const nlohmann::ordered_json& dictionary, TuanData* deal);

    // copyTuanData into the deal stored under key, when there is one.
    static void setValues(const nlohmann::ordered_json& dictionary, const QString& key);

    // Keyed changes. Each returns false when no deal has the key; otherwise it changes
    // the deal, sets synchronized false (markSynchronized: true) and returns whether the
    // save succeeded.
    // used: state 10000 and usedTime now; not used: state 100 and usedTime absent.
    static bool markAsUsed(const QString& key, bool used);
    // state 1000 when cancelled, else 100.
    static bool setReminder(const QString& key, bool cancelled);
    // comments = memo exactly as passed (the caller adds the "备注：" prefix).
    static bool addComments(const QString& memo, const QString& key);
    // state 20000; the deal stays in the store and can be revived by addTuanData.
    static bool removeTuanData(const QString& key);
    // synchronized = true: the service acknowledged the deal.
    static bool markSynchronized(const QString& key);
    // The same, only when the deal's revision() still equals expectedRevision; false
    // (nothing changed) when the deal changed since.
    static bool markSynchronized(const QString& key, std::uint64_t expectedRevision);

    // Writes every unsaved change of every deal in one transaction. On failure nothing is
    // written and memory goes back to what the store holds: changed deals take their stored
    // values again and new deals are dropped (their pointers stay valid, but no fetch finds
    // them and changing them stores nothing). The log gets "Error! <error>, <details>", the
    // notice the error's description, and the result is false.
    static bool saveChangeToDB();

private:
    friend class SingletonMOContext;
    explicit TuanData(SingletonMOContext* context);

    // The stored attributes, kept while a deal has unsaved changes so that a failed save
    // can put them back.
    struct Attributes {
        std::optional<qint64> usedTime;
        std::optional<QString> recordid;
        std::optional<QString> comments;
        std::optional<bool> synchronized;
        std::optional<QString> tuanWebsite;
        std::optional<qint64> endDate;
        std::optional<qint64> startDate;
        std::optional<QString> tuanPicture;
        std::optional<int> tuanState;
        std::optional<QString> tuanContent;
        bool refused;
    };
    Attributes attributes() const;
    void restore(const Attributes& stored);

    template <typename T>
    void assign(std::optional<T>& field, std::optional<T> value, bool isLocalChange);

    SingletonMOContext* context_;
    std::optional<qint64> rowId_;  // the stored row; absent until first saved
    bool changed_ = false;         // holds changes not yet saved
    bool discarded_ = false;       // a new deal whose save failed: never stored
    std::uint64_t revision_;

    std::optional<qint64> usedTime_;
    std::optional<QString> recordid_;
    std::optional<QString> comments_;
    std::optional<bool> synchronized_;
    std::optional<QString> tuanWebsite_;
    std::optional<qint64> endDate_;
    std::optional<qint64> startDate_;
    std::optional<QString> tuanPicture_;
    std::optional<int> tuanState_;
    std::optional<QString> tuanContent_;
    bool refused_ = false;
};
