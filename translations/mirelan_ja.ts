<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Help</name>
    <message>
        <source>DATE is YYYY-MM-DD, today, tomorrow or +N (N days from today); without one
the command works on today&apos;s list. --side-b works on the undated list instead.
</source>
        <translation>DATE には YYYY-MM-DD、today、tomorrow、+N（今日から N 日後）のいずれかを指定します。
省略すると今日の一覧が対象です。--side-b を付けると日付のない一覧（Ｂ面）が対象です。
</translation>
    </message>
    <message>
        <source>the undated list (Side B) instead of a day</source>
        <translation>日付の一覧ではなく日付のない一覧（Ｂ面）</translation>
    </message>
    <message>
        <source>print a list, open tasks first, numbered as in the window</source>
        <translation>一覧を表示します（未完了が先、番号はウィンドウと同じ）</translation>
    </message>
    <message>
        <source>Prints the list as the window shows it: open tasks first, then done ones,
numbered by their place. --format tsv prints slot, open|done, text and remark
separated by TABs. --all-open prints every open task of every day, oldest
day first. An empty list prints nothing. Tasks a file holds past the 30 the
window shows follow them, numbered from 31.
</source>
        <translation>ウィンドウと同じように一覧を表示します。未完了のタスクが先、完了したタスクが後で、
番号は並び順です。--format tsv では番号、open|done、タスク、備考を TAB 区切りで
表示します。--all-open ではすべての日の未完了のタスクを古い日から順に表示します。
空の一覧では何も表示しません。ウィンドウが表示する 30 件を超えるタスクがファイルに
あるときは、その後に 31 からの番号で表示します。
</translation>
    </message>
    <message>
        <source>every open task of every day</source>
        <translation>すべての日の未完了のタスク</translation>
    </message>
    <message>
        <source>text or tsv</source>
        <translation>text または tsv</translation>
    </message>
    <message>
        <source>add a task</source>
        <translation>タスクを追加します</translation>
    </message>
    <message>
        <source>Adds a task at the end of the list. A text over 99 characters or a remark
over 19 is cut as the window cuts it, with a warning. A full list (30 tasks)
refuses with status 1.
</source>
        <translation>一覧の最後にタスクを追加します。99 文字を超えるタスクや 19 文字を超える備考は、
ウィンドウと同じように切り詰めて警告を表示します。一覧がいっぱい（30 件）のときは
追加せず、終了ステータス 1 で終わります。
</translation>
    </message>
    <message>
        <source>the remark</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>add it as done</source>
        <translation>完了済みとして追加する</translation>
    </message>
    <message>
        <source>tick task N</source>
        <translation>タスク N を完了にします</translation>
    </message>
    <message>
        <source>Marks task N (as `list` numbers it) done.
</source>
        <translation>タスク N（`list` が表示する番号）を完了にします。
</translation>
    </message>
    <message>
        <source>untick task N</source>
        <translation>タスク N を未完了に戻します</translation>
    </message>
    <message>
        <source>Marks task N open again.
</source>
        <translation>タスク N を未完了に戻します。
</translation>
    </message>
    <message>
        <source>remove task N</source>
        <translation>タスク N を削除します</translation>
    </message>
    <message>
        <source>Removes task N; a list left empty leaves no file.
</source>
        <translation>タスク N を削除します。一覧が空になると、そのファイルも残しません。
</translation>
    </message>
    <message>
        <source>carry task N on to the next day</source>
        <translation>タスク N を翌日へ繰り越します</translation>
    </message>
    <message>
        <source>Moves task N to the end of the next day&apos;s list (or of the day --to names),
open or done as it is, as the window&apos;s &quot;明日へ&quot; does. A day that already
holds 30 records refuses with status 1.
</source>
        <translation>タスク N を未完了・完了の状態のまま、翌日（または --to で指定した日）の一覧の最後へ
移します。ウィンドウの「明日へ」と同じ動作です。移す先の日にすでに 30 件の記録が
あるときは移さず、終了ステータス 1 で終わります。
</translation>
    </message>
    <message>
        <source>the day to carry it to</source>
        <translation>繰り越す先の日</translation>
    </message>
    <message>
        <source>move task N between a day and Side B</source>
        <translation>タスク N を日付の一覧とＢ面の間で移します</translation>
    </message>
    <message>
        <source>Moves task N of a day to the undated list (Side B), or with --side-b task N
of Side B to today (or the day --to names). A full list (30) refuses with
status 1.
</source>
        <translation>日付の一覧のタスク N を日付のない一覧（Ｂ面）へ移します。--side-b を付けると、
Ｂ面のタスク N を今日（または --to で指定した日）へ移します。移す先の一覧が
いっぱい（30 件）のときは移さず、終了ステータス 1 で終わります。
</translation>
    </message>
    <message>
        <source>with --side-b: the day to move it to</source>
        <translation>--side-b のとき、移す先の日</translation>
    </message>
    <message>
        <source>write the tasks as an iCalendar file</source>
        <translation>タスクを iCalendar ファイルに書き出します</translation>
    </message>
    <message>
        <source>Writes an iCalendar 2.0 calendar with one to-do per task of the days from
--from to --to (every day when not given), due on its day, done ones as
completed; --side-b adds the undated tasks without a due date. FILE - writes
to standard output. With no task to export nothing is written, and the
status is 1.
</source>
        <translation>--from から --to までの日（指定がなければすべての日）のタスクを、1 件につき 1 つの
VTODO として iCalendar 2.0 形式で書き出します。期限はその日で、完了したタスクは
完了済みになります。--side-b を付けると日付のないタスクを期限なしで加えます。
FILE に - を指定すると標準出力に書き出します。書き出すタスクがないときは何も
書き出さず、終了ステータス 1 で終わります。
</translation>
    </message>
    <message>
        <source>the file to write, - for standard output</source>
        <translation>書き出すファイル（- で標準出力）</translation>
    </message>
    <message>
        <source>the first day</source>
        <translation>最初の日</translation>
    </message>
    <message>
        <source>the last day</source>
        <translation>最後の日</translation>
    </message>
    <message>
        <source>add the undated tasks (Side B) to the days</source>
        <translation>日付のないタスク（Ｂ面）も加える</translation>
    </message>
    <message>
        <source>print the holidays of a year</source>
        <translation>ある年の休日を表示します</translation>
    </message>
    <message>
        <source>Prints the holidays the calendar marks in YEAR, one date per line: the
holiday file&apos;s line for the year; when it has none, the Sundays and the
national holidays by the law of that year, which the calendar adds to the
file when it reaches the year. YEAR is 1948 to 2099.
</source>
        <translation>カレンダーが YEAR 年に休日として示す日を、1 行に 1 日ずつ表示します。休日ファイルに
その年の行があればその行の日を、なければ日曜日とその年の法律による国民の祝日を
表示します（カレンダーはその年を表示したときに、これを休日ファイルに加えます）。
YEAR は 1948 から 2099 までです。
</translation>
    </message>
    <message>
        <source>Usage: mirelan [--root DIR] %1</source>
        <translation>使い方: mirelan [--root DIR] %1</translation>
    </message>
    <message>
        <source>Status: 0 done, 1 refused, 2 bad command line, 3 the window is open on the
data folder (a command that writes refuses then and changes nothing).
</source>
        <translation>終了ステータス: 0 成功、1 拒否、2 コマンドラインの誤り、3 ウィンドウが同じデータ
フォルダーを開いている（書き込むコマンドはこのとき何も変更せずに終わります）。
</translation>
    </message>
    <message>
        <source>Usage: mirelan [--root DIR] [--screenshot FILE]
       mirelan [--root DIR] COMMAND [ARGUMENTS]
       mirelan --help | --version | help COMMAND

A daily task book. The data folder is DIR, else $MIRELAN_ROOT, else
$XDG_DATA_HOME/mirelan (~/.local/share/mirelan). The window creates it when
missing, readable by its owner only. A command refuses a folder named by --root
or $MIRELAN_ROOT that does not exist (status 2), and creates the default one at
its first write.

  --root DIR         keep the data in DIR
  --screenshot FILE  start, save a picture of the window as PNG to FILE, and end
                     without saving anything else
  --help             show this text
  --version          show the version

Commands (they need no display; see mirelan help COMMAND):
</source>
        <translation>使い方: mirelan [--root DIR] [--screenshot FILE]
       mirelan [--root DIR] COMMAND [ARGUMENTS]
       mirelan --help | --version | help COMMAND

日々のタスク帳です。データフォルダーは DIR、指定がなければ $MIRELAN_ROOT、それも
なければ $XDG_DATA_HOME/mirelan（~/.local/share/mirelan）です。ウィンドウは
このフォルダーがなければ、所有者だけが読める形で作成します。コマンドは、--root や
$MIRELAN_ROOT で指定したフォルダーが存在しなければ拒否し（ステータス 2）、既定の
フォルダーは最初に書き込むときに作成します。

  --root DIR         データを DIR に置く
  --screenshot FILE  起動してウィンドウの画像を PNG 形式で FILE に保存し、ほかは
                     何も保存せずに終了する
  --help             この説明を表示する
  --version          バージョンを表示する

コマンド（画面は不要です。詳しくは mirelan help COMMAND）:
</translation>
    </message>
    <message>
        <source>find tasks by their text or remark</source>
        <translation>タスクを文言や備考で探す</translation>
    </message>
    <message>
        <source>Prints every task of every day and of Side B whose text or remark holds all
the words of TEXT: Side B first, then the days, newest first, each task with
the number `list` gives it. Letter case, full-width and half-width forms and
hiragana and katakana do not count: full-width ABC finds abc, and half-width
katakana and hiragana find katakana. --from and --to keep to those days and
leave Side B out. --format tsv
prints date (side-b for Side B), number, open|done, text and remark separated
by TABs. A list that cannot be read is named and the others are searched
(status 1).
</source>
        <translation>すべての日とＢ面のタスクのうち、文言か備考に TEXT の言葉をすべて含むものを
表示します。Ｂ面が先、続いて日付の新しい順で、各タスクには `list` と同じ番号が
付きます。大文字と小文字、全角と半角、ひらがなとカタカナは区別しません
（ＡＢＣ で `abc` が、ｶﾀｶﾅ や かたかな で カタカナ が見つかります）。--from と --to は
その期間の日に限り、Ｂ面は含めません。--format tsv は日付（Ｂ面は `side-b`）、番号、
open|done、文言、備考をタブ区切りで表示します。読めないリストがあれば名前を示し、
ほかのリストを検索します（終了コード 1）。
</translation>
    </message>
    <message>
        <source>only open tasks</source>
        <translation>未完了のタスクだけ</translation>
    </message>
    <message>
        <source>only done tasks</source>
        <translation>完了したタスクだけ</translation>
    </message>
</context>
<context>
    <name>Terminal</name>
    <message>
        <source>Side B</source>
        <translation>Ｂ面</translation>
    </message>
    <message>
        <source>%1 is full: %2 task of the conflict copy %3 waits there and is merged once the list has room</source>
        <translation>%1はいっぱいです。競合コピー %3 のタスク %2 件はそこに残し、一覧に空きができたら統合します。</translation>
    </message>
    <message>
        <source>%1 is full: %2 tasks of the conflict copy %3 wait there and are merged once the list has room</source>
        <translation>%1はいっぱいです。競合コピー %3 のタスク %2 件はそこに残し、一覧に空きができたら統合します。</translation>
    </message>
    <message>
        <source>the conflict copy %1 of %2 could not be read whole (%3); the tasks that could be read were merged and the copy was left in place</source>
        <translation>%2の競合コピー %1 をすべては読めませんでした（%3）。読めたタスクは統合し、コピーはそのまま残しました。</translation>
    </message>
    <message>
        <source>the conflict copy %1 of %2 was not merged and stays in place: %3</source>
        <translation>%2の競合コピー %1 は統合せず、そのまま残しています: %3</translation>
    </message>
    <message>
        <source>%1 is a conflict copy of %2; Mirelan uses the real file and leaves the copy for you to compare</source>
        <translation>%1 は%2の競合コピーです。Mirelan は本来のファイルを使い、見比べられるようにコピーを残します。</translation>
    </message>
    <message>
        <source>the Mirelan window is open on %1: conflict copies are shown merged here and are merged into the lists when the window loads them</source>
        <translation>Mirelan のウィンドウが %1 を開いています。競合コピーはここでは統合した形で表示し、ウィンドウが一覧を読み込むときに統合します。</translation>
    </message>
    <message>
        <source>Side B already holds 30 tasks; the task was not added</source>
        <translation>Ｂの予定件数が３０あります。追加できません。</translation>
    </message>
    <message>
        <source>%1 already holds 30 tasks; the task was not added</source>
        <translation>この日の予定件数が３０あります。追加できません。 (%1)</translation>
    </message>
    <message>
        <source>missing task number</source>
        <translation>タスクの番号を指定してください。</translation>
    </message>
    <message>
        <source>unexpected operand: %1</source>
        <translation>余分な引数があります: %1</translation>
    </message>
    <message>
        <source>%1 has no task %2</source>
        <translation>%1にタスク %2 はありません。</translation>
    </message>
    <message>
        <source>removed: %1</source>
        <translation>削除しました: %1</translation>
    </message>
    <message>
        <source>too many operands; quote a task text that has spaces</source>
        <translation>引数が多すぎます。空白を含むタスクは引用符で囲んでください。</translation>
    </message>
    <message>
        <source>missing task text</source>
        <translation>タスクの内容を指定してください。</translation>
    </message>
    <message>
        <source>the task text is empty</source>
        <translation>タスクの内容が空です。</translation>
    </message>
    <message>
        <source>warning: the task text was cut to %1 characters</source>
        <translation>警告: タスクを %1 文字に切り詰めました。</translation>
    </message>
    <message>
        <source>warning: the remark was cut to %1 characters</source>
        <translation>警告: 備考を %1 文字に切り詰めました。</translation>
    </message>
    <message>
        <source>warning: &quot;%1&quot; was written as its look-alike &quot;%2&quot;, as the task files hold it</source>
        <translation>警告: 「%1」はタスクのファイルに保存できる似た文字「%2」として書き込みました。</translation>
    </message>
    <message>
        <source>warning: characters the task files cannot hold were written as &quot;?&quot;</source>
        <translation>警告: タスクのファイルに保存できない文字は「?」として書き込みました。</translation>
    </message>
    <message>
        <source>missing --ics FILE (or --ics - for standard output)</source>
        <translation>--ics FILE を指定してください（標準出力へは --ics -）。</translation>
    </message>
    <message>
        <source>bad date: %1 (use YYYY-MM-DD, today, tomorrow or +N)</source>
        <translation>日付が正しくありません: %1（YYYY-MM-DD、today、tomorrow、+N のいずれかを指定してください）</translation>
    </message>
    <message>
        <source>--from is after --to</source>
        <translation>--from の日が --to の日より後になっています。</translation>
    </message>
    <message>
        <source>nothing to export: no task in the days asked for or on Side B; no file was written</source>
        <translation>書き出すタスクがありません。指定した日にもＢ面にもタスクがないため、ファイルは書き出していません。</translation>
    </message>
    <message>
        <source>nothing to export: no task in the days asked for; no file was written</source>
        <translation>書き出すタスクがありません。指定した日にタスクがないため、ファイルは書き出していません。</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: %2</source>
        <translation>「%1」に書き込めません: %2</translation>
    </message>
    <message>
        <source>give one year, e.g. mirelan holidays 2027</source>
        <translation>年を 1 つ指定してください（例: mirelan holidays 2027）。</translation>
    </message>
    <message>
        <source>bad year: %1 (use %2 to %3)</source>
        <translation>年が正しくありません: %1（%2 から %3 までを指定してください）</translation>
    </message>
    <message>
        <source>warning: %1 (only its first %2 MiB were read)</source>
        <translation>警告: %1（最初の %2 MiB だけを読みました）</translation>
    </message>
    <message>
        <source>warning: the holiday file has a line it cannot read: %1</source>
        <translation>警告: 休日データが不正です。 %1</translation>
    </message>
    <message>
        <source>bad format: %1 (use text or tsv)</source>
        <translation>表示形式が正しくありません: %1（text または tsv を指定してください）</translation>
    </message>
    <message>
        <source>--all-open lists every day; give no date or --side-b with it</source>
        <translation>--all-open はすべての日を表示します。日付や --side-b と一緒には指定できません。</translation>
    </message>
    <message>
        <source>no task can be kept for %1 (only %2 to %3); nothing was changed</source>
        <translation>%1 にはタスクを置けません（%2 から %3 までです）。何も変更していません。</translation>
    </message>
    <message>
        <source>moved to %1: %2</source>
        <translation>%1へ移しました: %2</translation>
    </message>
    <message>
        <source>the task is already on that day</source>
        <translation>この項目はすでにこの日の予定です。</translation>
    </message>
    <message>
        <source>the next day already holds 30 tasks; the task was not moved</source>
        <translation>明日の予定件数が３０あります。追加できません。</translation>
    </message>
    <message>
        <source>%1 already holds 30 tasks; the task was not moved</source>
        <translation>この日の予定件数が３０あります。追加できません。 (%1)</translation>
    </message>
    <message>
        <source>--to is for moving from --side-b to a day</source>
        <translation>--to は --side-b のタスクをある日へ移すときに使います。</translation>
    </message>
    <message>
        <source>Side B already holds 30 tasks; the task was not moved</source>
        <translation>Ｂの予定件数が３０あります。追加できません。</translation>
    </message>
    <message>
        <source>today (%1) is outside the days a task can be kept for</source>
        <translation>今日（%1）はタスクを置ける日の範囲外です。</translation>
    </message>
    <message>
        <source>give a date or --side-b, not both</source>
        <translation>日付と --side-b はどちらか一方だけを指定してください。</translation>
    </message>
    <message>
        <source>bad task number: %1 (use 1 to 30, as `mirelan list` numbers them)</source>
        <translation>タスクの番号が正しくありません: %1（`mirelan list` の番号で 1 から 30 までを指定してください）</translation>
    </message>
    <message>
        <source>no data folder at %1</source>
        <translation>データフォルダーがありません: %1</translation>
    </message>
    <message>
        <source>cannot create the data folder %1</source>
        <translation>データフォルダーを作成できません: %1</translation>
    </message>
    <message>
        <source>the Mirelan window is open on %1; close it first (nothing was changed)</source>
        <translation>Mirelan のウィンドウが %1 を開いています。先にウィンドウを閉じてください（何も変更していません）。</translation>
    </message>
    <message>
        <source>cannot take the lock %1</source>
        <translation>ロックを取得できません: %1</translation>
    </message>
    <message>
        <source>unknown command: %1</source>
        <translation>不明なコマンドです: %1</translation>
    </message>
    <message>
        <source>--format needs text or tsv</source>
        <translation>--format には text または tsv を指定してください。</translation>
    </message>
    <message>
        <source>--remark needs a text</source>
        <translation>--remark には備考を指定してください。</translation>
    </message>
    <message>
        <source>--to needs a date</source>
        <translation>--to には日付を指定してください。</translation>
    </message>
    <message>
        <source>--ics needs a file name or -</source>
        <translation>--ics にはファイル名か - を指定してください。</translation>
    </message>
    <message>
        <source>--from needs a date</source>
        <translation>--from には日付を指定してください。</translation>
    </message>
    <message>
        <source>--root needs a folder</source>
        <translation>--root にはフォルダーを指定してください。</translation>
    </message>
    <message>
        <source>--screenshot needs a file name</source>
        <translation>--screenshot にはファイル名を指定してください。</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>不明なオプションです: %1</translation>
    </message>
    <message>
        <source>unknown command: %1 (see mirelan --help)</source>
        <translation>不明なコマンドです: %1（mirelan --help を参照してください）</translation>
    </message>
    <message>
        <source>%1 (see mirelan help %2)</source>
        <translation>%1 詳しくは mirelan help %2 を参照してください。</translation>
    </message>
    <message>
        <source>--screenshot is for the window, not for %1</source>
        <translation>--screenshot はウィンドウ用のため、%1 には使えません。</translation>
    </message>
    <message>
        <source>give --open or --done, not both</source>
        <translation>--open と --done はどちらか一方だけを指定してください。</translation>
    </message>
    <message>
        <source>search needs a text to look for</source>
        <translation>探す言葉を指定してください。</translation>
    </message>
    <message>
        <source>%1; the rest was searched</source>
        <translation>%1（ほかのリストは検索しました）</translation>
    </message>
</context>
</TS>
