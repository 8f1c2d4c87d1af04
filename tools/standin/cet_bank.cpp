#include "cet_bank.h"

#include <QJsonArray>

namespace bm::standin::cet {

namespace {

struct BankRow {
    const char *word;
    const char *meaning;
    const char *phonetic;
};

const BankRow kBank[] = {
    {"abandon", "放弃；抛弃", "əˈbændən"},
    {"ability", "能力；才能", "əˈbɪləti"},
    {"absorb", "吸收；吸引注意", "əbˈzɔːb"},
    {"abstract", "抽象的；摘要", "ˈæbstrækt"},
    {"academic", "学术的", "ˌækəˈdemɪk"},
    {"accelerate", "加速", "əkˈseləreɪt"},
    {"access", "接近；使用权", "ˈækses"},
    {"accommodate", "容纳；使适应", "əˈkɒmədeɪt"},
    {"accompany", "陪伴；伴随", "əˈkʌmpəni"},
    {"accomplish", "完成；实现", "əˈkʌmplɪʃ"},
    {"accurate", "准确的", "ˈækjərət"},
    {"achieve", "达到；取得", "əˈtʃiːv"},
    {"acknowledge", "承认；致谢", "əkˈnɒlɪdʒ"},
    {"acquire", "获得；学到", "əˈkwaɪə"},
    {"adapt", "适应；改编", "əˈdæpt"},
    {"adequate", "足够的；适当的", "ˈædɪkwət"},
    {"adjust", "调整；适应", "əˈdʒʌst"},
    {"admire", "钦佩；欣赏", "ədˈmaɪə"},
    {"adopt", "采用；收养", "əˈdɒpt"},
    {"advance", "前进；进步", "ədˈvɑːns"},
    {"advantage", "优势；好处", "ədˈvɑːntɪdʒ"},
    {"affect", "影响", "əˈfekt"},
    {"afford", "买得起；提供", "əˈfɔːd"},
    {"aggressive", "好斗的；积极进取的", "əˈɡresɪv"},
    {"allocate", "分配", "ˈæləkeɪt"},
    {"alter", "改变", "ˈɔːltə"},
    {"ambition", "雄心；抱负", "æmˈbɪʃn"},
    {"analyse", "分析", "ˈænəlaɪz"},
    {"anticipate", "预期；期望", "ænˈtɪsɪpeɪt"},
    {"anxiety", "焦虑", "æŋˈzaɪəti"},
    {"apparent", "明显的", "əˈpærənt"},
    {"appeal", "呼吁；吸引", "əˈpiːl"},
    {"appreciate", "欣赏；感激", "əˈpriːʃieɪt"},
    {"approach", "方法；接近", "əˈprəʊtʃ"},
    {"appropriate", "适当的", "əˈprəʊpriət"},
    {"approve", "批准；赞成", "əˈpruːv"},
    {"arise", "出现；产生", "əˈraɪz"},
    {"arrange", "安排", "əˈreɪndʒ"},
    {"aspect", "方面", "ˈæspekt"},
    {"assess", "评估", "əˈses"},
    {"assign", "分配；指派", "əˈsaɪn"},
    {"assist", "帮助；协助", "əˈsɪst"},
    {"assume", "假定；承担", "əˈsjuːm"},
    {"assure", "保证；使确信", "əˈʃʊə"},
    {"attach", "附上；系", "əˈtætʃ"},
    {"attain", "获得；达到", "əˈteɪn"},
    {"attempt", "尝试", "əˈtempt"},
    {"attitude", "态度", "ˈætɪtjuːd"},
    {"attribute", "归因于；属性", "əˈtrɪbjuːt"},
    {"authority", "权威；当局", "ɔːˈθɒrəti"},
    {"available", "可获得的", "əˈveɪləbl"},
    {"avoid", "避免", "əˈvɔɪd"},
    {"aware", "意识到的", "əˈweə"},
    {"barrier", "障碍", "ˈbæriə"},
    {"behave", "表现；举止", "bɪˈheɪv"},
    {"benefit", "益处；受益", "ˈbenɪfɪt"},
    {"boost", "促进；提高", "buːst"},
    {"breakthrough", "突破", "ˈbreɪkθruː"},
    {"budget", "预算", "ˈbʌdʒɪt"},
    {"capacity", "容量；能力", "kəˈpæsəti"},
    {"challenge", "挑战", "ˈtʃælɪndʒ"},
    {"circumstance", "情况；环境", "ˈsɜːkəmstəns"},
    {"cite", "引用", "saɪt"},
    {"clarify", "澄清；阐明", "ˈklærəfaɪ"},
    {"collapse", "倒塌；崩溃", "kəˈlæps"},
    {"commit", "犯（错）；承诺", "kəˈmɪt"},
    {"compensate", "补偿", "ˈkɒmpenseɪt"},
    {"competent", "有能力的", "ˈkɒmpɪtənt"},
    {"comprehensive", "全面的", "ˌkɒmprɪˈhensɪv"},
    {"concentrate", "集中；专心", "ˈkɒnsntreɪt"},
    {"conduct", "实施；行为", "kənˈdʌkt"},
    {"confront", "面对；对抗", "kənˈfrʌnt"},
    {"consequence", "后果", "ˈkɒnsɪkwəns"},
    {"considerable", "相当大的", "kənˈsɪdərəbl"},
    {"consistent", "一致的；始终如一的", "kənˈsɪstənt"},
    {"constitute", "构成", "ˈkɒnstɪtjuːt"},
    {"contribute", "贡献；促成", "kənˈtrɪbjuːt"},
    {"controversial", "有争议的", "ˌkɒntrəˈvɜːʃl"},
    {"convince", "说服；使确信", "kənˈvɪns"},
    {"crucial", "关键的", "ˈkruːʃl"},
    {"decline", "下降；拒绝", "dɪˈklaɪn"},
    {"dedicate", "致力于；献身", "ˈdedɪkeɪt"},
    {"deliberate", "故意的；深思熟虑的", "dɪˈlɪbərət"},
    {"demonstrate", "证明；展示", "ˈdemənstreɪt"},
    {"derive", "源自；获得", "dɪˈraɪv"},
    {"diminish", "减少；降低", "dɪˈmɪnɪʃ"},
    {"distinguish", "区分", "dɪˈstɪŋɡwɪʃ"},
    {"diverse", "多样的", "daɪˈvɜːs"},
    {"dominate", "支配；占主导", "ˈdɒmɪneɪt"},
    {"eliminate", "消除", "ɪˈlɪmɪneɪt"},
    {"emerge", "出现；浮现", "ɪˈmɜːdʒ"},
    {"emphasis", "强调；重点", "ˈemfəsɪs"},
    {"enhance", "提高；增强", "ɪnˈhɑːns"},
    {"evaluate", "评价；评估", "ɪˈvæljueɪt"},
    {"evident", "明显的", "ˈevɪdənt"},
    {"exaggerate", "夸大", "ɪɡˈzædʒəreɪt"},
    {"facilitate", "促进；使便利", "fəˈsɪlɪteɪt"},
    {"fundamental", "基本的", "ˌfʌndəˈmentl"},
    {"hypothesis", "假设", "haɪˈpɒθəsɪs"},
    {"inevitable", "不可避免的", "ɪnˈevɪtəbl"},
};

constexpr int kBankSize = int(sizeof(kBank) / sizeof(kBank[0]));

// The slice of the bank each stage uses: first row and count.
struct Slice {
    int first;
    int count;
};
const Slice kSlices[] = {{0, 40}, {15, 50}, {40, 45}, {55, 45}};

struct ExampleTemplate {
    const char *en;
    const char *cn;
};
const ExampleTemplate kTemplates[] = {
    {"The teacher wrote the word %1 on the board.", "老师在黑板上写下了这个词。"},
    {"You will often meet %1 in reading passages.", "你会在阅读文章里经常遇到这个词。"},
    {"Try to use %1 in a sentence of your own.", "试着用这个词自己造一个句子。"},
};

struct LessonText {
    const char *title;
    const char *intro;
    QStringList points;
    QList<QPair<QString, QString>> examples;
    const char *tip;
};

QList<LessonText> grammarTexts()
{
    return {
        {"主谓一致",
         "谓语动词的单复数要和主语保持一致，这是写作里最常见的失分点。",
         {QStringLiteral("不可数名词作主语，谓语用单数"),
          QStringLiteral("either...or / neither...nor 连接主语时，谓语就近一致"),
          QStringLiteral("集体名词强调整体用单数，强调成员用复数")},
         {{QStringLiteral("Neither the students nor the teacher knows the answer."),
           QStringLiteral("学生们和老师都不知道答案。")},
          {QStringLiteral("The news is surprising."), QStringLiteral("这个消息令人惊讶。")}},
         "看到 news、information、advice 这类词，先想到它们不可数。"},
        {"定语从句",
         "定语从句修饰名词，关系词在从句里充当成分。",
         {QStringLiteral("先行词是物，用 which 或 that"), QStringLiteral("先行词是人，用 who 或 that"),
          QStringLiteral("非限制性定语从句不用 that")},
         {{QStringLiteral("The book that I borrowed is interesting."), QStringLiteral("我借的那本书很有趣。")},
          {QStringLiteral("My sister, who lives in Beijing, is a doctor."),
           QStringLiteral("我姐姐住在北京，她是一名医生。")}},
         "逗号后面跟关系词时，排除 that。"},
        {"非谓语动词",
         "不定式、动名词和分词不作谓语，却能充当主语、宾语、定语和状语。",
         {QStringLiteral("表目的多用不定式"), QStringLiteral("表主动、进行用现在分词"),
          QStringLiteral("表被动、完成用过去分词")},
         {{QStringLiteral("Seen from the hill, the town looks beautiful."), QStringLiteral("从山上看，小镇很美。")}},
         "先找句子的主语，再判断它和动作之间是主动还是被动关系。"},
        {"虚拟语气",
         "表达与事实相反或不太可能实现的假设时使用虚拟语气。",
         {QStringLiteral("与现在事实相反：if + 过去式，would + 动词原形"),
          QStringLiteral("与过去事实相反：if + had done，would have done")},
         {{QStringLiteral("If I were you, I would take the exam again."),
           QStringLiteral("如果我是你，我会再考一次。")}},
         "虚拟语气里 be 动词一律用 were。"},
        {"倒装句",
         "否定词或 only 引导的状语放在句首时，句子部分倒装。",
         {},
         {},
         "Only when... 引导的状语前置时，倒装发生在主句。"},
    };
}

QList<LessonText> tenseTexts()
{
    return {
        {"一般现在时",
         "表示经常性、习惯性的动作或客观事实。",
         {QStringLiteral("主语为第三人称单数时，动词加 -s 或 -es"), QStringLiteral("常与 always、often、usually 连用")},
         {{QStringLiteral("Water boils at 100 degrees Celsius."), QStringLiteral("水在一百摄氏度时沸腾。")}},
         "客观真理即使在过去时的语境中也用一般现在时。"},
        {"现在完成时",
         "表示过去发生的动作对现在造成的影响，或持续到现在的状态。",
         {QStringLiteral("结构：have / has + 过去分词"), QStringLiteral("常与 since、for、already、yet 连用")},
         {{QStringLiteral("I have lived here for ten years."), QStringLiteral("我在这里住了十年。")},
          {QStringLiteral("She has already finished her homework."), QStringLiteral("她已经完成了作业。")}},
         "有明确的过去时间点（如 yesterday）时不用现在完成时。"},
        {"过去完成时",
         "表示在过去某一时间或动作之前已经完成的动作，即“过去的过去”。",
         {QStringLiteral("结构：had + 过去分词"), QStringLiteral("常用于 by the end of + 过去时间")},
         {{QStringLiteral("By the time we arrived, the film had started."),
           QStringLiteral("我们到的时候，电影已经开始了。")}},
         "找出两个过去的动作，先发生的那个用过去完成时。"},
        {"将来进行时",
         "表示将来某一时刻正在进行的动作。",
         {QStringLiteral("结构：will be + 现在分词")},
         {{QStringLiteral("This time tomorrow I will be taking the exam."),
           QStringLiteral("明天这个时候我正在考试。")}},
         "听力里听到 this time tomorrow，多半用将来进行时。"},
    };
}

QList<Lesson> buildLessons()
{
    QList<Lesson> out;
    const QStringList &stages = levels();
    for (int s = 0; s < stages.size(); ++s) {
        const QList<LessonText> grammar = grammarTexts();
        for (int i = 0; i < grammar.size(); ++i) {
            const LessonText &t = grammar[i];
            out.append({(s + 1) * 100 + i + 1, stages[s], QStringLiteral("GRAMMAR"), i + 1, QString::fromUtf8(t.title),
                        QString::fromUtf8(t.intro), t.points, t.examples, QString::fromUtf8(t.tip)});
        }
        const QList<LessonText> tense = tenseTexts();
        for (int i = 0; i < tense.size(); ++i) {
            const LessonText &t = tense[i];
            out.append({(s + 1) * 100 + 50 + i + 1, stages[s], QStringLiteral("TENSE"), i + 1,
                        QString::fromUtf8(t.title), QString::fromUtf8(t.intro), t.points, t.examples,
                        QString::fromUtf8(t.tip)});
        }
    }
    return out;
}

const QList<Lesson> &allLessons()
{
    static const QList<Lesson> list = buildLessons();
    return list;
}

QList<Word> buildWords(int stage)
{
    QList<Word> out;
    const Slice slice = kSlices[stage];
    for (int i = 0; i < slice.count && slice.first + i < kBankSize; ++i) {
        const BankRow &row = kBank[slice.first + i];
        Word w;
        w.id = (stage + 1) * 1000 + i + 1;
        w.word = QString::fromUtf8(row.word);
        w.meaning = QString::fromUtf8(row.meaning);
        w.phonetic = QStringLiteral("/%1/").arg(QString::fromUtf8(row.phonetic));
        if (i % 7 != 3) { // every seventh word comes without an example
            const ExampleTemplate &t = kTemplates[i % 3];
            w.example = QString::fromUtf8(t.en).arg(w.word);
            // The translation names neither the word nor its meaning: the
            // quizzes show it beside the question.
            w.exampleCn = QString::fromUtf8(t.cn);
        }
        w.mnemonic = QStringLiteral("%1：先记词义“%2”，再读三遍例句").arg(w.word, w.meaning);
        out.append(w);
    }
    return out;
}

const QList<QList<Word>> &allWords()
{
    static const QList<QList<Word>> list = [] {
        QList<QList<Word>> out;
        for (int s = 0; s < 4; ++s)
            out.append(buildWords(s));
        return out;
    }();
    return list;
}

} // namespace

const QStringList &levels()
{
    static const QStringList list = {QStringLiteral("BASIC"), QStringLiteral("CET4"), QStringLiteral("CET6"),
                                     QStringLiteral("KA")};
    return list;
}

QList<Word> words(const QString &level)
{
    const qsizetype at = levels().indexOf(level);
    return at < 0 ? QList<Word>{} : allWords().at(at);
}

const Word *wordById(qint64 id)
{
    for (const QList<Word> &stage : allWords()) {
        for (const Word &w : stage) {
            if (w.id == id)
                return &w;
        }
    }
    return nullptr;
}

const Word *wordByText(const QString &text)
{
    for (const QList<Word> &stage : allWords()) {
        for (const Word &w : stage) {
            if (w.word.compare(text, Qt::CaseInsensitive) == 0)
                return &w;
        }
    }
    return nullptr;
}

QJsonObject wordJson(const Word &w)
{
    return {{QStringLiteral("id"), w.id},
            {QStringLiteral("word"), w.word},
            {QStringLiteral("meaning"), w.meaning},
            {QStringLiteral("phonetic"), w.phonetic},
            {QStringLiteral("example"), w.example},
            {QStringLiteral("exampleCn"), w.exampleCn},
            {QStringLiteral("mnemonic"), w.mnemonic}};
}

QList<Lesson> lessons(const QString &level, const QString &category)
{
    QList<Lesson> out;
    for (const Lesson &l : allLessons()) {
        if (l.level == level && l.category == category)
            out.append(l);
    }
    return out;
}

const Lesson *lessonById(qint64 id)
{
    for (const Lesson &l : allLessons()) {
        if (l.id == id)
            return &l;
    }
    return nullptr;
}

void seedProgress(Account &account, const QDate &today)
{
    for (const QString &level : levels()) {
        const QList<Word> list = words(level);
        const int learnt = level == QLatin1String("BASIC") ? 24 : level == QLatin1String("CET4") ? 12 : 4;
        for (int i = 0; i < learnt && i < list.size(); ++i) {
            account.cet.learnedWords.insert(list[i].id);
            if (i % 4 == 1)
                account.cet.reviewDue.insert(list[i].id, today);
        }
    }
    for (const Lesson &l : allLessons()) {
        if (l.sortOrder <= 2 && l.category == QLatin1String("GRAMMAR") && l.level != QLatin1String("KA"))
            account.cet.doneLessons.insert(l.id);
    }
}

} // namespace bm::standin::cet
