/*
 * Holds the fixed vocabulary and lesson tables, expands them once into per-stage lists, and
 * answers lookups on those lists. The position of a stage in levels() is the key that ties
 * everything together: it picks the slice of the bank, the heading of each lesson and the number
 * range of the ids. Both lists are built on first use and then never change, so the pointers that
 * the lookups hand out stay valid for the rest of the run. What a student has learnt is kept apart
 * in the Account, which refers to words and lessons by id alone; seedProgress fills in a starting
 * state there.
 */
#include "cet_bank.h"

#include <QJsonArray>

namespace bm::standin::cet {

namespace {

// Each word's own example: a sentence whose blank, with the word taken
// out, fits that word alone among the bank's words (the quizzes ask which
// word fills it), and a translation with the word's place left open, so
// that it names neither the word nor its meaning.
struct BankRow {
    // Also the key that bankExample compares with through QLatin1String, so it must stay plain
    // ASCII.
    const char *word;
    const char *meaning;
    // Stored without the enclosing slashes, which buildWords adds.
    const char *phonetic;
    const char *example;
    const char *exampleCn;
};

// The position of a row decides which stages it belongs to and which ids it gets, so a row put in
// the middle moves all that follow. A new row before "adequate" (row 15) would take over id 2001,
// and "inevitable" would drop out of the last slice. A row added at the end changes no id, but
// belongs to no stage until a slice is widened, although bankExample finds it at once.
const BankRow kBank[] = {
    {"abandon", "放弃；抛弃", "əˈbændən", "They had to abandon the car in the deep snow and walk home.",
     "他们只好把车____在深雪里，步行回家。"},
    {"ability", "能力；才能", "əˈbɪləti", "She has the ability to explain hard ideas in simple words.",
     "她有用简单的话讲清难懂道理的____。"},
    {"absorb", "吸收；吸引注意", "əbˈzɔːb", "Plants absorb water through their roots.", "植物通过根部____水分。"},
    {"abstract", "抽象的；摘要", "ˈæbstrækt", "Read the abstract first to see what the paper is about.",
     "先读论文的____，了解它讲什么。"},
    {"academic", "学术的", "ˌækəˈdemɪk", "The academic year starts in September.", "____年从九月开始。"},
    {"accelerate", "加速", "əkˈseləreɪt", "Press the pedal gently to accelerate the car.", "轻踩踏板，让汽车____。"},
    {"access", "接近；使用权", "ˈækses", "Students have free access to the library databases.",
     "学生可以免费____图书馆的数据库。"},
    {"accommodate", "容纳；使适应", "əˈkɒmədeɪt", "The new hall can accommodate two thousand people.",
     "新礼堂能____两千人。"},
    {"accompany", "陪伴；伴随", "əˈkʌmpəni", "Will you accompany me to the station tomorrow?",
     "明天你能____我去车站吗？"},
    {"accomplish", "完成；实现", "əˈkʌmplɪʃ", "We can accomplish a lot if we work together.",
     "只要齐心协力，我们就能____很多事。"},
    {"accurate", "准确的", "ˈækjərət", "Make sure your measurements are accurate before you cut the wood.",
     "锯木头之前，先确认量得____。"},
    {"achieve", "达到；取得", "əˈtʃiːv", "Hard work helped her achieve her goal of studying abroad.",
     "努力帮她____了出国留学的目标。"},
    {"acknowledge", "承认；致谢", "əkˈnɒlɪdʒ", "He refused to acknowledge that he had made a mistake.",
     "他拒不____自己犯了错误。"},
    {"acquire", "获得；学到", "əˈkwaɪə", "Children acquire language by listening and copying.",
     "孩子靠听和模仿来____语言。"},
    {"adapt", "适应；改编", "əˈdæpt", "It took me a month to adapt to the new climate.",
     "我花了一个月才____新的气候。"},
    {"adequate", "足够的；适当的", "ˈædɪkwət", "The room was small but adequate for two people.",
     "房间不大，但住两个人____了。"},
    {"adjust", "调整；适应", "əˈdʒʌst", "You can adjust the height of the chair with this lever.",
     "用这个把手可以____椅子的高度。"},
    {"admire", "钦佩；欣赏", "ədˈmaɪə", "I really admire her courage in speaking up.", "我很____她敢于直言的勇气。"},
    {"adopt", "采用；收养", "əˈdɒpt", "The couple decided to adopt a baby girl.", "这对夫妇决定____一个女婴。"},
    {"advance", "前进；进步", "ədˈvɑːns", "Book your tickets in advance to get a better price.",
     "____订票，价格更优惠。"},
    {"advantage", "优势；好处", "ədˈvɑːntɪdʒ", "Being able to speak two languages is a big advantage.",
     "会说两种语言是一大____。"},
    {"affect", "影响", "əˈfekt", "Lack of sleep can affect your memory.", "睡眠不足会____你的记忆力。"},
    {"afford", "买得起；提供", "əˈfɔːd", "We can't afford a new car this year.", "今年我们的钱还不够____一辆新车。"},
    {"aggressive", "好斗的；积极进取的", "əˈɡresɪv", "The dog became aggressive when strangers came near.",
     "有陌生人靠近时，那条狗变得很____。"},
    {"allocate", "分配", "ˈæləkeɪt", "The school will allocate more money to the library.",
     "学校将给图书馆____更多经费。"},
    {"alter", "改变", "ˈɔːltə", "The tailor can alter the coat so that it fits you.", "裁缝可以把外套____得合你的身。"},
    {"ambition", "雄心；抱负", "æmˈbɪʃn", "His ambition is to become a doctor.", "他的____是成为一名医生。"},
    {"analyse", "分析", "ˈænəlaɪz", "Scientists analyse the data before drawing conclusions.",
     "科学家先____数据，再得出结论。"},
    {"anticipate", "预期；期望", "ænˈtɪsɪpeɪt", "We did not anticipate so many visitors on a rainy day.",
     "我们没____到雨天会来这么多游客。"},
    {"anxiety", "焦虑", "æŋˈzaɪəti", "Many students feel anxiety before an exam.", "很多学生考前会感到____。"},
    {"apparent", "明显的", "əˈpærənt", "For no apparent reason, the lights went out.", "灯毫无____原因地灭了。"},
    {"appeal", "呼吁；吸引", "əˈpiːl", "The police made an appeal for witnesses to come forward.",
     "警方____目击者站出来。"},
    {"appreciate", "欣赏；感激", "əˈpriːʃieɪt", "I really appreciate your help with the move.", "非常____你帮我搬家。"},
    {"approach", "方法；接近", "əˈprəʊtʃ", "We need a new approach to this problem.",
     "我们需要一种解决这个问题的新____。"},
    {"appropriate", "适当的", "əˈprəʊpriət", "Jeans are not appropriate for a job interview.",
     "穿牛仔裤去面试不太____。"},
    {"approve", "批准；赞成", "əˈpruːv", "The committee voted to approve the new plan.", "委员会投票____了新计划。"},
    {"arise", "出现；产生", "əˈraɪz", "Problems may arise if we do not plan ahead.",
     "如果不提前计划，问题就可能____。"},
    {"arrange", "安排", "əˈreɪndʒ", "Let me arrange a meeting for next Monday.", "我来____下周一的会议。"},
    {"aspect", "方面", "ˈæspekt", "Cost is only one aspect of the decision.", "费用只是这个决定的一个____。"},
    {"assess", "评估", "əˈses", "Teachers assess each student's progress at the end of term.",
     "老师在期末____每个学生的进步。"},
    {"assign", "分配；指派", "əˈsaɪn", "The teacher will assign each of us a partner.",
     "老师会给我们每人____一个搭档。"},
    {"assist", "帮助；协助", "əˈsɪst", "Two nurses assist the doctor during the operation.",
     "手术时有两名护士____医生。"},
    {"assume", "假定；承担", "əˈsjuːm", "Don't assume that everyone agrees with you.", "别____每个人都同意你。"},
    {"assure", "保证；使确信", "əˈʃʊə", "I can assure you that the work will be done on time.",
     "我向你____工作会按时完成。"},
    {"attach", "附上；系", "əˈtætʃ", "Please attach a recent photo to your application form.",
     "请在申请表上____一张近照。"},
    {"attain", "获得；达到", "əˈteɪn", "She worked for years to attain the rank of professor.",
     "她奋斗多年才____教授职位。"},
    {"attempt", "尝试", "əˈtempt", "He passed the driving test at his first attempt.",
     "他第一次____就通过了驾照考试。"},
    {"attitude", "态度", "ˈætɪtjuːd", "A positive attitude makes hard work easier.",
     "积极的____让辛苦的工作变得轻松些。"},
    {"attribute", "归因于；属性", "əˈtrɪbjuːt", "We attribute the fall in sales to the bad weather.",
     "我们把销量下滑____于天气不好。"},
    {"authority", "权威；当局", "ɔːˈθɒrəti", "Only the head teacher has the authority to cancel classes.",
     "只有校长有____决定停课。"},
    {"available", "可获得的", "əˈveɪləbl", "The new book will be available in shops next week.",
     "这本新书下周就能在书店____。"},
    {"avoid", "避免", "əˈvɔɪd", "Leave early to avoid the rush-hour traffic.", "早点出发，____上下班高峰。"},
    {"aware", "意识到的", "əˈweə", "Are you aware of the risks of smoking?", "你____吸烟的风险吗？"},
    {"barrier", "障碍", "ˈbæriə", "Language can be a barrier to making friends abroad.",
     "语言可能成为在国外交朋友的____。"},
    {"behave", "表现；举止", "bɪˈheɪv", "The children behave well when their grandmother visits.",
     "奶奶来的时候，孩子们____得很好。"},
    {"benefit", "益处；受益", "ˈbenɪfɪt", "Regular exercise will benefit your health.", "经常锻炼对你的健康有____。"},
    {"boost", "促进；提高", "buːst", "A good night's sleep can boost your mood.", "睡个好觉能____你的心情。"},
    {"breakthrough", "突破", "ˈbreɪkθruː", "The new vaccine was a major breakthrough in medicine.",
     "新疫苗是医学上的一大____。"},
    {"budget", "预算", "ˈbʌdʒɪt", "We planned the trip on a tight budget.", "我们按紧巴巴的____安排了这次旅行。"},
    {"capacity", "容量；能力", "kəˈpæsəti", "The stadium has a capacity of sixty thousand.",
     "这座体育场的____为六万人。"},
    {"challenge", "挑战", "ˈtʃælɪndʒ", "Climbing the mountain in winter is a real challenge.",
     "冬天爬这座山是真正的____。"},
    {"circumstance", "情况；环境", "ˈsɜːkəmstəns", "The police looked into every circumstance of the accident.",
     "警方调查了这起事故的每一个____。"},
    {"cite", "引用", "saɪt", "Always cite the source when you use someone else's words.",
     "用别人的话时，一定要____出处。"},
    {"clarify", "澄清；阐明", "ˈklærəfaɪ", "Could you clarify what you mean by that?",
     "你能____一下你那句话的意思吗？"},
    {"collapse", "倒塌；崩溃", "kəˈlæps", "The old bridge could collapse under the weight of heavy trucks.",
     "老桥可能会在重型卡车的重压下____。"},
    {"commit", "犯（错）；承诺", "kəˈmɪt", "He would never commit a crime.", "他绝不会去____罪。"},
    {"compensate", "补偿", "ˈkɒmpenseɪt", "The airline will compensate passengers for the delay.",
     "航空公司将为延误____乘客。"},
    {"competent", "有能力的", "ˈkɒmpɪtənt", "She is a competent driver who stays calm in traffic.",
     "她是个____的司机，堵车时也很冷静。"},
    {"comprehensive", "全面的", "ˌkɒmprɪˈhensɪv", "The guide gives a comprehensive list of hotels in the city.",
     "这本指南列出了城里酒店的____清单。"},
    {"concentrate", "集中；专心", "ˈkɒnsntreɪt", "Turn off the music so I can concentrate on my homework.",
     "把音乐关掉，我好____写作业。"},
    {"conduct", "实施；行为", "kənˈdʌkt", "The students will conduct an experiment on plant growth.",
     "学生们将就植物生长____一项实验。"},
    {"confront", "面对；对抗", "kənˈfrʌnt", "She decided to confront her fear of speaking in public.",
     "她决定____自己对当众讲话的恐惧。"},
    {"consequence", "后果", "ˈkɒnsɪkwəns", "Missing the deadline had a serious consequence for the team.",
     "错过截止日期给团队带来了严重的____。"},
    {"considerable", "相当大的", "kənˈsɪdərəbl", "The repairs cost a considerable amount of money.",
     "维修花了____一笔钱。"},
    {"consistent", "一致的；始终如一的", "kənˈsɪstənt", "Her results have been consistent all year.",
     "她全年的成绩都很____。"},
    {"constitute", "构成", "ˈkɒnstɪtjuːt", "Women constitute more than half of the workforce.",
     "女性____了一半以上的劳动力。"},
    {"contribute", "贡献；促成", "kənˈtrɪbjuːt", "Everyone can contribute an idea to the discussion.",
     "每个人都可以为讨论____一个想法。"},
    {"controversial", "有争议的", "ˌkɒntrəˈvɜːʃl", "The new law is highly controversial.", "这项新法律____很大。"},
    {"convince", "说服；使确信", "kənˈvɪns", "It took hours to convince my parents to let me go.",
     "我花了好几个小时才____父母让我去。"},
    {"crucial", "关键的", "ˈkruːʃl", "The next few days will be crucial for the patient.",
     "接下来几天对病人非常____。"},
    {"decline", "下降；拒绝", "dɪˈklaɪn", "She had to decline the invitation because she was ill.",
     "她病了，只好____了邀请。"},
    {"dedicate", "致力于；献身", "ˈdedɪkeɪt", "She wants to dedicate her life to helping the poor.",
     "她想把一生____给帮助穷人的事业。"},
    {"deliberate", "故意的；深思熟虑的", "dɪˈlɪbərət", "It was a deliberate lie, not a mistake.",
     "那是____的谎言，不是失误。"},
    {"demonstrate", "证明；展示", "ˈdemənstreɪt", "The teacher will demonstrate how to use the microscope.",
     "老师会____显微镜的用法。"},
    {"derive", "源自；获得", "dɪˈraɪv", "Many English words derive from Latin.", "许多英语单词____拉丁语。"},
    {"diminish", "减少；降低", "dɪˈmɪnɪʃ", "The pain will diminish after a few days.", "几天后疼痛会____。"},
    {"distinguish", "区分", "dɪˈstɪŋɡwɪʃ", "Can you distinguish between the twins?", "你能____这对双胞胎吗？"},
    {"diverse", "多样的", "daɪˈvɜːs", "The city has a diverse population from all over the world.",
     "这座城市的人口来自世界各地，非常____。"},
    {"dominate", "支配；占主导", "ˈdɒmɪneɪt", "One team seemed to dominate the whole match.",
     "有一支球队似乎____了整场比赛。"},
    {"eliminate", "消除", "ɪˈlɪmɪneɪt", "The new filter can eliminate most of the dust in the air.",
     "新滤网能____空气中的大部分灰尘。"},
    {"emerge", "出现；浮现", "ɪˈmɜːdʒ", "The sun began to emerge from behind the clouds.", "太阳开始从云层后____。"},
    {"emphasis", "强调；重点", "ˈemfəsɪs", "Our school places great emphasis on reading.", "我们学校对阅读非常____。"},
    {"enhance", "提高；增强", "ɪnˈhɑːns", "Good lighting can enhance the look of a room.",
     "好的灯光能____房间的美感。"},
    {"evaluate", "评价；评估", "ɪˈvæljueɪt", "We need to evaluate the results before we go further.",
     "继续之前，我们需要____一下结果。"},
    {"evident", "明显的", "ˈevɪdənt", "It was evident from her smile that she had passed.",
     "从她的笑容看，她通过了是很____的。"},
    {"exaggerate", "夸大", "ɪɡˈzædʒəreɪt", "Don't exaggerate; the fish wasn't that big.", "别____了，那条鱼没那么大。"},
    {"facilitate", "促进；使便利", "fəˈsɪlɪteɪt", "The new software will facilitate communication between teams.",
     "新软件将____团队之间的沟通。"},
    {"fundamental", "基本的", "ˌfʌndəˈmentl", "Freedom of speech is a fundamental right.", "言论自由是一项____权利。"},
    {"hypothesis", "假设", "haɪˈpɒθəsɪs", "The experiment was designed to test the hypothesis.",
     "这个实验是为了检验这一____。"},
    {"inevitable", "不可避免的", "ɪnˈevɪtəbl", "With so little rain, a poor harvest seemed inevitable.",
     "雨水这么少，歉收似乎是____的。"},
};

// Worked out by the compiler, so it follows the table when rows are added or removed; it comes to
// 100 for the present rows.
constexpr int kBankSize = int(sizeof(kBank) / sizeof(kBank[0]));

// The slice of the bank each stage uses: first row and count.
struct Slice {
    // Zero-based index into kBank.
    int first;
    // The number of rows wanted; buildWords delivers fewer if the bank ends earlier.
    int count;
};
// One slice per stage, in the order of levels(). The slices overlap on purpose of no single stage
// owning a row: rows 15 to 39 serve both BASIC and CET4, and rows 55 to 64 serve CET4, CET6 and
// KA. The last slice ends exactly at row 99, the final one.
const Slice kSlices[] = {{0, 40}, {15, 50}, {40, 45}, {55, 45}};

// A lesson before it is tied to a stage. buildLessons adds the id, the level, the category and the
// sort order, so the same text can serve each stage. The char pointers hold UTF-8 and are
// converted there too.
struct LessonText {
    const char *title;
    const char *intro;
    // May be empty, as may the examples; both lists are copied into the Lesson as they are.
    QStringList points;
    QList<QPair<QString, QString>> examples;
    const char *tip;
};

// The order of the entries is significant: an entry's place gives both its sort order and the last
// digits of its id, so moving one makes stored lesson ids point to another text. The last entry
// has neither points nor examples, which makes it the case to try when changing code that treats
// those as optional.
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

// As with the grammar texts, the place in the list becomes the sort order and part of the id, so
// new entries belong at the end.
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

// Makes one copy of each text per stage: five grammar and four tense lessons for four stages, 36
// in all. They come out stage by stage, grammar first and in rising sort order, and lessons()
// relies on that because it filters without sorting.
QList<Lesson> buildLessons()
{
    QList<Lesson> out;
    const QStringList &stages = levels();
    for (int s = 0; s < stages.size(); ++s) {
        const QList<LessonText> grammar = grammarTexts();
        for (int i = 0; i < grammar.size(); ++i) {
            const LessonText &t = grammar[i];
            // The hundreds digit is the stage and the rest counts from 1, so the third grammar
            // lesson of CET4 (s = 1, i = 2) gets id 203. The values are matched to the fields of
            // Lesson by position, so a field added or moved there has to be matched here and in
            // the tense loop.
            out.append({(s + 1) * 100 + i + 1, stages[s], QStringLiteral("GRAMMAR"), i + 1, QString::fromUtf8(t.title),
                        QString::fromUtf8(t.intro), t.points, t.examples, QString::fromUtf8(t.tip)});
        }
        const QList<LessonText> tense = tenseTexts();
        for (int i = 0; i < tense.size(); ++i) {
            const LessonText &t = tense[i];
            // Tense lessons start at 51 within their stage, for example 151 to 154 for BASIC. This
            // keeps ids unique as long as a stage has at most 50 grammar and 49 tense lessons;
            // beyond that they would run into the tense range or the next stage. The sort order
            // starts again from 1 for each category.
            out.append({(s + 1) * 100 + 50 + i + 1, stages[s], QStringLiteral("TENSE"), i + 1,
                        QString::fromUtf8(t.title), QString::fromUtf8(t.intro), t.points, t.examples,
                        QString::fromUtf8(t.tip)});
        }
    }
    return out;
}

// The one shared list, built on the first call. Callers that keep a pointer or reference into it
// depend on its never being rebuilt or changed.
const QList<Lesson> &allLessons()
{
    static const QList<Lesson> list = buildLessons();
    return list;
}

// Turns the slice of one stage into Word records. The stage is an index into kSlices and is not
// checked, so it must lie between 0 and 3.
QList<Word> buildWords(int stage)
{
    QList<Word> out;
    const Slice slice = kSlices[stage];
    // The second condition stops at the end of the bank, so a slice that reaches too far gives a
    // shorter list instead of reading past the table.
    for (int i = 0; i < slice.count && slice.first + i < kBankSize; ++i) {
        const BankRow &row = kBank[slice.first + i];
        Word w;
        // The id belongs to the pair of stage and word, not to the word alone. "adequate" is the
        // 16th word of BASIC and the first of CET4, so it has the ids 1016 and 2001, and learning
        // it in one stage leaves it unlearnt in the other. The scheme has room for 999 words per
        // stage.
        w.id = (stage + 1) * 1000 + i + 1;
        w.word = QString::fromUtf8(row.word);
        w.meaning = QString::fromUtf8(row.meaning);
        w.phonetic = QStringLiteral("/%1/").arg(QString::fromUtf8(row.phonetic));
        // Every seventh word comes without its example, which the example
        // request then gives.
        if (i % 7 != 3) {
            // Skipped for i = 3, 10, 17 and so on, counted within the stage and not within the
            // bank. Thus "adopt" has its example in BASIC (i = 18) but lacks it in CET4 (i = 3).
            // Both fields then stay empty together.
            w.example = QString::fromUtf8(row.example);
            w.exampleCn = QString::fromUtf8(row.exampleCn);
        }
        // Passing both values to one arg() call fills the two places in a single pass, so a
        // percent sign in the word could not be taken for the second place.
        w.mnemonic = QStringLiteral("%1：先记词义“%2”，再读三遍例句").arg(w.word, w.meaning);
        out.append(w);
    }
    return out;
}

// Outer index is the stage, in the order of levels(). Like the lesson list it is built once, and
// wordById and wordByText return pointers into it.
const QList<QList<Word>> &allWords()
{
    static const QList<QList<Word>> list = [] {
        QList<QList<Word>> out;
        // The bound has to agree with the number of slices and of levels, as words() uses an index
        // from levels() directly on this list.
        for (int s = 0; s < 4; ++s)
            out.append(buildWords(s));
        return out;
    }();
    return list;
}

} // namespace

// The order is part of the data: an entry's index selects its slice in kSlices and the thousands
// or hundreds digit of its ids. Reordering the names would therefore give existing ids to other
// stages.
const QStringList &levels()
{
    static const QStringList list = {QStringLiteral("BASIC"), QStringLiteral("CET4"), QStringLiteral("CET6"),
                                     QStringLiteral("KA")};
    return list;
}

QList<Word> words(const QString &level)
{
    // The match is exact and case-sensitive, so "cet4" counts as unknown and gives an empty list.
    const qsizetype at = levels().indexOf(level);
    return at < 0 ? QList<Word>{} : allWords().at(at);
}

// Searches the stages one after another; since ids are unique over all of them, at most one word
// can match. The result is null for an unknown id and otherwise points into the shared list, so
// the caller must not delete it.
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

// Reads the raw bank and not the stage lists, which is why it can supply the example that
// buildWords left out. Case is ignored, but the text is not trimmed, so a surrounding space
// prevents a match.
std::optional<std::pair<QString, QString>> bankExample(const QString &word)
{
    for (const BankRow &row : kBank) {
        if (word.compare(QLatin1String(row.word), Qt::CaseInsensitive) == 0)
            return std::pair{QString::fromUtf8(row.example), QString::fromUtf8(row.exampleCn)};
    }
    return std::nullopt;
}

// Where a word occurs in several stages, the copy of the earliest stage is returned: "adequate"
// gives id 1016 and never 2001. Code that needs the copy of a certain stage should go through
// words() or wordById. The example of the returned word can be empty; bankExample fills that gap.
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

// All keys are written each time. A word without an example therefore sends empty strings for
// "example" and "exampleCn" instead of leaving the keys out.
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

// Both values must match exactly; an unknown level or category simply gives an empty list. The
// result keeps the order of buildLessons, which is rising sort order within one level and
// category.
QList<Lesson> lessons(const QString &level, const QString &category)
{
    QList<Lesson> out;
    for (const Lesson &l : allLessons()) {
        if (l.level == level && l.category == category)
            out.append(l);
    }
    return out;
}

// Null for an unknown id. The pointer leads into the shared list and so outlives the request that
// asked for it.
const Lesson *lessonById(qint64 id)
{
    for (const Lesson &l : allLessons()) {
        if (l.id == id)
            return &l;
    }
    return nullptr;
}

// Only adds to the account's progress and clears nothing, so it is meant for an account whose
// progress is still empty.
void seedProgress(Account &account, const QDate &today)
{
    for (const QString &level : levels()) {
        const QList<Word> list = words(level);
        // CET6 and KA share the last value, which makes 24 + 12 + 4 + 4 = 44 learnt words. The
        // loop below also checks the list size, so a shorter stage is just learnt completely.
        const int learnt = level == QLatin1String("BASIC") ? 24 : level == QLatin1String("CET4") ? 12 : 4;
        for (int i = 0; i < learnt && i < list.size(); ++i) {
            account.cet.learnedWords.insert(list[i].id);
            // Picks i = 1, 5, 9 and so on among the learnt words: six in BASIC, three in CET4 and
            // one each in CET6 and KA. A word due for review is thus always a learnt one.
            if (i % 4 == 1)
                account.cet.reviewDue.insert(list[i].id, today);
        }
    }
    for (const Lesson &l : allLessons()) {
        // Marks the first two grammar lessons of BASIC, CET4 and CET6, which are the ids 101, 102,
        // 201, 202, 301 and 302. KA and all tense lessons start untouched.
        if (l.sortOrder <= 2 && l.category == QLatin1String("GRAMMAR") && l.level != QLatin1String("KA"))
            account.cet.doneLessons.insert(l.id);
    }
}

} // namespace bm::standin::cet
