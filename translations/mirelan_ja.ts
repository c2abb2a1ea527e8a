<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Help</name>
    <message>
        <source>the undated list (Side B) instead of a day</source>
        <translation>日付の一覧ではなく日付のない一覧（Ｂ面）</translation>
    </message>
    <message>
        <source>every open task of every day</source>
        <translation>すべての日の未完了のタスク</translation>
    </message>
    <message>
        <source>add a task</source>
        <translation>タスクを追加します</translation>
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
        <source>sync the tasks with a CalDAV server, both ways</source>
        <translation>タスクを CalDAV サーバーと双方向に同期します</translation>
    </message>
    <message>
        <source>set up the collection at URL and sync</source>
        <translation>URL のコレクションを設定して同期する</translation>
    </message>
    <message>
        <source>with --setup: the user name to log in with</source>
        <translation>--setup のとき、ログインするユーザー名</translation>
    </message>
    <message>
        <source>with --setup: a command that prints the password</source>
        <translation>--setup のとき、パスワードを表示するコマンド</translation>
    </message>
    <message>
        <source>with --setup: the certificates of the server&apos;s own authority (PEM)</source>
        <translation>--setup のとき、サーバー独自の認証局の証明書（PEM）</translation>
    </message>
    <message>
        <source>remove the account, its password and its state</source>
        <translation>アカウント、パスワード、同期の状態を削除する</translation>
    </message>
    <message>
        <source>print a list, open tasks first, each with its number</source>
        <translation>一覧を番号付きで表示します（未完了のタスクが先）</translation>
    </message>
    <message>
        <source>text, tsv or json</source>
        <translation>text、tsv または json</translation>
    </message>
    <message>
        <source>tick tasks</source>
        <translation>タスクを完了にします</translation>
    </message>
    <message>
        <source>Marks the tasks N (as `list` numbers them; several, and ranges such as 5-7)
done, in one change. A number with no task refuses them all. A task already
done is said so and left as it is.
</source>
        <translation>タスク N（`list` が表示する番号。複数や 5-7 のような範囲も可）を一度の変更で
完了にします。タスクのない番号が一つでもあれば、どれも変更しません。すでに完了
しているタスクはそのことを表示し、そのままにします。
</translation>
    </message>
    <message>
        <source>untick tasks</source>
        <translation>タスクを未完了に戻します</translation>
    </message>
    <message>
        <source>Marks the tasks N (several, and ranges such as 5-7) open again, in one
change. A number with no task refuses them all.
</source>
        <translation>タスク N（複数や 5-7 のような範囲も可）を一度の変更で未完了に戻します。
タスクのない番号が一つでもあれば、どれも変更しません。
</translation>
    </message>
    <message>
        <source>remove tasks</source>
        <translation>タスクを削除します</translation>
    </message>
    <message>
        <source>Removes the tasks N (several, and ranges such as 5-7) in one change; the
tasks below them move up. A number with no task refuses them all. A list
left empty leaves no file.
</source>
        <translation>タスク N（複数や 5-7 のような範囲も可）を一度の変更で削除します。下のタスクは
上に詰まります。タスクのない番号が一つでもあれば、どれも削除しません。一覧が
空になると、そのファイルも残しません。
</translation>
    </message>
    <message>
        <source>change the text or remark of task N</source>
        <translation>タスク N の内容や備考を変更します</translation>
    </message>
    <message>
        <source>Changes the text of task N to TEXT (its words need no quotes), its remark to
R (--remark &quot;&quot; clears it), or both, in place: the task keeps its number and
its tick. A blank text is refused.
</source>
        <translation>タスク N の内容を TEXT（語は引用符で囲まなくてもかまいません）に、備考を R
（--remark &quot;&quot; で消します）に、またはその両方をその場で変更します。番号と完了の
印はそのままです。空白だけの内容は受け付けません。
</translation>
    </message>
    <message>
        <source>the new remark</source>
        <translation>新しい備考</translation>
    </message>
    <message>
        <source>take back the last change</source>
        <translation>最後の変更を元に戻します</translation>
    </message>
    <message>
        <source>Takes back the last change to the data folder, whether the window or a
command made it: each file it touched gets its bytes from before the change.
When a file has changed since, nothing is changed and the file is named
(status 1). The last 100 changes are kept. --list shows them, newest first;
day files the keeping setting removed are listed but cannot be taken back.
</source>
        <translation>データフォルダーへの最後の変更を、ウィンドウとコマンドのどちらによるものでも
元に戻します。変更したファイルはそれぞれ変更前の内容に戻ります。その後に変更
されたファイルがあるときは何も変更せず、そのファイルの名前を示します（ステー
タス 1）。変更は最後の 100 件まで残ります。--list で新しい順に表示します。保存
期間の設定で削除した日のファイルは表示されますが、元に戻せません。
</translation>
    </message>
    <message>
        <source>show the recent changes</source>
        <translation>最近の変更を表示します</translation>
    </message>
    <message>
        <source>put back what undo took back</source>
        <translation>元に戻した変更をやり直します</translation>
    </message>
    <message>
        <source>Puts back the change the last undo took back, on the same terms. A new
change ends what can be put back.
</source>
        <translation>最後に元に戻した変更を、同じ条件でやり直します。新しい変更をすると、それより
前に元に戻した変更はやり直せなくなります。
</translation>
    </message>
    <message>
        <source>text or tsv</source>
        <translation>text または tsv</translation>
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
    <message>
        <source>DATE is YYYY-MM-DD, YYYY/MM/DD or &quot;YYYY年MM月DD日&quot;; MM/DD or &quot;MM月DD日&quot;
(the next such day from today on, today included); today, tomorrow,
yesterday, +N or -N (N days from today); or a weekday, mon ... sun or its
one-kanji Japanese name (the next such day after today). Without one the
command works on today&apos;s list. --side-b works on the undated list instead.
</source>
        <translation>DATE には YYYY-MM-DD、YYYY/MM/DD、YYYY年MM月DD日、MM/DD・MM月DD日（今日を含めて
今日以降の最初のその日）、today、tomorrow、yesterday、+N・-N（今日から N 日後・N 日前）、
曜日（mon … sun または 月 … 日。今日より後の最初のその曜日）のいずれかを指定します。
省略すると今日の一覧が対象です。--side-b を付けると日付のない一覧（Ｂ面）が対象です。
</translation>
    </message>
    <message>
        <source>Prints the list, open tasks first, then done ones. A task&apos;s number is its
place in the file: ticking never changes it, only removing or moving a task
above it. --format tsv prints number, open|done, text and remark separated
by TABs; --format json prints one array of objects with date, number,
status, text and remark. --all-open prints every open task of every day,
oldest day first. An empty list says so (as text; tsv prints nothing and
json an empty array). Tasks a file holds past the 30 the window shows are
numbered from 31: they are listed, but a command changes only the first 30.
</source>
        <translation>一覧を表示します。未完了のタスクが先、完了したタスクが後です。タスクの番号は
ファイル内の位置で、完了にしても変わらず、上のタスクを削除・移動したときだけ
変わります。--format tsv では番号、open|done、タスク、備考を TAB 区切りで表示し、
--format json では `date`、`number`、`status`、`text`、`remark` を持つオブジェクトの配列を
表示します。--all-open ではすべての日の未完了のタスクを古い日から順に表示します。
空の一覧ではタスクがないことを表示します（tsv では何も表示せず、json では空の配列です）。
ウィンドウが表示する 30 件を超えるタスクは 31 からの番号で表示しますが、コマンドで
変更できるのは最初の 30 件だけです。
</translation>
    </message>
    <message>
        <source>Adds a task at the end of the list; the words of TEXT need no quotes. The
first word is the date when it is one of the forms below: add 12/20 text
adds to the next 20 December. A first word shaped like a date that does not
exist (2026/13/40, 12/32) is refused with status 2. A text that begins
with - or with a date follows --, as in: mirelan add -- -5 kg. A blank text
is refused. A text over 99 characters or a remark over 19 is cut as the
window cuts it, with a warning. A full list (30 tasks) refuses with status 1.
</source>
        <translation>一覧の最後にタスクを追加します。TEXT の語は引用符で囲まなくてもかまいません。
最初の語は、下に挙げる日付の形のときに日付として扱います（mirelan add 12/20 内容 は
次の 12 月 20 日に追加します）。日付の形をしていても存在しない日付（2026/13/40、
12/32 など）は追加せず、終了ステータス 2 で終わります。- や日付で始まるタスクは
-- の後に書きます（例: `mirelan add -- -5 kg`）。空白だけのタスクは追加しません。
99 文字を超えるタスクや 19 文字を超える備考は、ウィンドウと同じように切り詰めて
警告を表示します。一覧がいっぱい（30 件）のときは追加せず、終了ステータス 1 で
終わります。
</translation>
    </message>
    <message>
        <source>tasks that come back by themselves</source>
        <translation>繰り返しのタスク（自動で戻ってくるタスク）</translation>
    </message>
    <message>
        <source>A repeating task is written into each day&apos;s list it falls on as an open
task, for today and the next seven days and for a later day when its list
is read; from then on it is a task of that day like any other, and a day it
was written to never gets it again. PATTERN is daily, workdays (Monday to
Friday but the calendar&apos;s holidays), weekly:mon,thu, every:3d, every:2w,
monthly:25 (a day past the month&apos;s end means its last day), monthly:last,
monthly:2tue, yearly:12-24, or in Japanese 毎日, 平日, 毎週月木, 3日ごと,
2週ごと, 毎月25日, 毎月末日, 毎月第2火曜, 毎年12月24日. --shift moves a monthly or
yearly task off a day that is no working day: to the working day before, the
one after, or skips it. --from is the first day (today when not given),
--until the last. list prints number, pattern, next date and text; remove
ends a rule and takes its open tasks of future days out of their lists
(--keep-future leaves them); next prints the next COUNT dates (5).
</source>
        <translation>繰り返しのタスクは、当たる日のリストに未完了のタスクとして書き込まれます。
今日から 7 日先までと、それより先の日はそのリストを読んだときに書き込みます。
書き込んだ後はその日の普通のタスクで、一度書き込んだ日には二度と書き込みません。
PATTERN は daily、workdays（月曜から金曜のうちカレンダーの休日を除く日）、
weekly:mon,thu、every:3d、every:2w、monthly:25（月末を越える日はその月の末日）、
monthly:last、monthly:2tue、yearly:12-24、または日本語で 毎日、平日、毎週月木、
3日ごと、2週ごと、毎月25日、毎月末日、毎月第2火曜、毎年12月24日 です。--shift は
毎月・毎年のタスクが営業日でない日に当たったとき、前の営業日・次の営業日へ動かすか、
その回を飛ばします。--from は最初の日（省略時は今日）、--until は最後の日です。
list は番号・パターン・次の日付・テキストを表示し、remove はルールを終えて、
先の日の未完了のタスクをリストから取り除きます（--keep-future で残します）。
next は次の COUNT 個の日付（5 個）を表示します。
</translation>
    </message>
    <message>
        <source>before, after or skip</source>
        <translation>before（前営業日）、after（翌営業日）、skip（飛ばす）</translation>
    </message>
    <message>
        <source>with remove: leave the tasks already written</source>
        <translation>remove と共に: 書き込み済みのタスクを残す</translation>
    </message>
    <message>
        <source>bring in the tasks of an iCalendar, todo.txt or Taskwarrior file</source>
        <translation>iCalendar、todo.txt、Taskwarrior のファイルのタスクを取り込む</translation>
    </message>
    <message>
        <source>Adds the tasks of FILE (- reads standard input) to their days: an iCalendar
file&apos;s to-dos on their due day (else their start day), todo.txt lines on
their due: day (else their t: day), a Taskwarrior export&apos;s tasks on their
due day in local time; a task without a day goes to Side B. The format is
told from the content unless --format names it. Cancelled and deleted tasks
stay out, and done ones unless --done is given; a repeating to-do comes in
on its next occurrence. Texts are cut to 99 characters and remarks to 19,
and characters the task files cannot hold are replaced, as in the window.

A task whose list already holds the same text is not added again, so the
same file imported twice adds nothing the second time. A day that would
pass 30 tasks takes what fits; the rest are named and the status is 1. The
whole import is one change for undo. --dry-run prints what would be added,
day by day, and writes nothing. A file that cannot be read as its format
(or larger than 16 MiB, or not UTF-8) is refused whole, status 1.
</source>
        <translation>ファイル FILE のタスクを、それぞれの日に追加します（- は標準入力から読みます）。
iCalendar のファイルの VTODO は期日（なければ開始日）の日に、todo.txt の行は
due: の日（なければ t: の日）に、Taskwarrior の出力のタスクは期日の日（ローカル
時刻）に入ります。日のないタスクはＢ面に入ります。形式は --format がなければ
内容から判断します。取り消されたタスクと削除されたタスクは取り込まず、完了した
タスクも --done がなければ取り込みません。繰り返しの VTODO は次の回の日に入り
ます。タスクは 99 文字、備考は 19 文字で切り、タスクのファイルに書けない文字は
ウィンドウと同じように置き換えます。

リストに同じ文字のタスクがすでにあるときは追加しないので、同じファイルを二度
取り込んでも二度目は何も増えません。30 件を超える日には入る分だけを追加し、
残りのタスクを表示して、終了ステータスは 1 になります。取り込みはまとめて
1 つの変更で、undo で元に戻せます。--dry-run は追加するタスクを日ごとに表示し、
何も書き込みません。形式どおりに読めないファイル（16 MiB を超えるもの、UTF-8
でないものも）は全体を取り込まず、終了ステータスは 1 になります。
</translation>
    </message>
    <message>
        <source>ics, todotxt or taskwarrior</source>
        <translation>ics、todotxt、taskwarrior のどれか</translation>
    </message>
    <message>
        <source>print what would be added and write nothing</source>
        <translation>追加するタスクを表示するだけで、何も書き込まない</translation>
    </message>
    <message>
        <source>bring the done tasks too</source>
        <translation>完了したタスクも取り込む</translation>
    </message>
    <message>
        <source>only tasks on this day or later</source>
        <translation>この日以降のタスクだけ</translation>
    </message>
    <message>
        <source>only tasks on this day or earlier</source>
        <translation>この日以前のタスクだけ</translation>
    </message>
    <message>
        <source>Syncs the tasks with a task collection on a CalDAV server, both ways, and
prints what it did. A task changed on both sides is kept in both forms.
Status 1: the server could not be reached, refused the login or answered
wrongly; the line names it and nothing was changed.

--setup URL checks the collection at URL (a calendar home lists its task
collections to choose from, status 2), keeps the account of this data folder
under $XDG_CONFIG_HOME/mirelan/sync, outside the data folder, and makes the
first sync. The password is asked without echo and kept in the desktop&apos;s
secret store; without a store it is asked at each sync. --password-command
gives it instead, each time: the first line CMD prints. CMD is split into
words as a shell would, but no shell runs it (write sh -c &apos;...&apos; for a pipe).
Plain http is refused except to this computer. --forget removes the account,
its password and its sync state, and no task.

--history DAYS (90 unless given at --setup) sends the done tasks of the last
DAYS days only; every open task, every task of Side B and every task of
today and later go up whatever their day, and a to-do from the server is
always taken. Years of finished tasks would make the first sync long and
fill the other devices with rows nobody looks at again. A task already on
the server stays there when it ages out. --history all sends everything.
Without --setup, --history changes the account&apos;s history and syncs
nothing: the next sync sends what a longer history brings within it.
On a terminal the sync shows how far it has come on one line.
</source>
        <translation>タスクを CalDAV サーバーのタスクコレクションと双方向に同期し、行ったことを表示します。
両方で変更されたタスクは両方の形で残します。終了ステータス 1 は、サーバーに接続
できない、ログインを拒否された、または応答が正しくないことを示します。その行に
サーバーと理由を示し、何も変更しません。

--setup URL は URL のコレクションを確かめ（カレンダーのホームを指定すると、選べる
タスクコレクションを表示してステータス 2 で終わります）、このデータフォルダーの
アカウントをデータフォルダーの外の $XDG_CONFIG_HOME/mirelan/sync に保存して、
最初の同期を行います。パスワードはエコーなしで尋ね、デスクトップのシークレット
ストアに保存します。ストアがなければ同期のたびに尋ねます。--password-command を
指定すると、代わりに毎回 CMD が表示する最初の行をパスワードとします。CMD はシェルと
同じように単語に分けますが、シェルでは実行しません（パイプには sh -c &apos;...&apos; と
書きます）。平文の http はこのコンピューター宛て以外は拒否します。--forget は
アカウント、そのパスワード、同期の状態を削除し、タスクは削除しません。

--history DAYS（--setup で指定しなければ 90）は、完了したタスクのうち最近 DAYS 日の
ものだけを送ります。未完了のタスク、Ｂ面のタスク、今日以降のタスクは日付にかかわらず
すべて送り、サーバーの ToDo はいつのものでも取り込みます。何年分もの完了したタスクは
最初の同期を長くし、ほかの機器を誰も見返さない行で埋めてしまうからです。すでにサーバー
にあるタスクは、期間から外れてもサーバーに残ります。--history all はすべてを送ります。
--setup なしの --history はアカウントの期間を変えるだけで同期はしません。次の同期が、
長くなった期間に入るタスクを送ります。
端末では、同期の進み具合を 1 行で表示します。
</translation>
    </message>
    <message>
        <source>send the done tasks of the last DAYS days (or all)</source>
        <translation>最近 DAYS 日（または all ですべて）の完了したタスクを送る</translation>
    </message>
    <message>
        <source>turn this computer&apos;s reminders on or off</source>
        <translation>このコンピューターのリマインダーを入れる・切る</translation>
    </message>
    <message>
        <source>Turns the reminders on or off for this computer&apos;s user, as the window&apos;s
settings do, and says how they stand. While they are on, the window shows
today&apos;s tasks once a day through the desktop&apos;s notifications, and each open
task of today whose text begins with a time (10:00 会議, 9時半 歯医者) at that
time less the lead: 0, 5, 10, 15 or 30 minutes. They are kept under
$XDG_CONFIG_HOME/mirelan, not in the data folder, and are off until turned on.
</source>
        <translation>このコンピューターの利用者のリマインダーを、ウィンドウの設定と同じように入れ
たり切ったりし、いまの状態を表示します。入っている間、ウィンドウはデスクトップの
通知で一日に一度今日のタスクを知らせ、今日の未完了のタスクのうち時刻で始まる
もの（10:00 会議、9時半 歯医者）をその時刻の指定の分（0、5、10、15、30 分）前に
知らせます。設定はデータフォルダーではなく $XDG_CONFIG_HOME/mirelan に保存し、
入れるまでは切れています。
</translation>
    </message>
    <message>
        <source>turn the reminders on</source>
        <translation>リマインダーを入れる</translation>
    </message>
    <message>
        <source>turn the reminders off</source>
        <translation>リマインダーを切る</translation>
    </message>
    <message>
        <source>remind this many minutes ahead: 0, 5, 10, 15 or 30</source>
        <translation>この分だけ前に知らせる: 0、5、10、15、30</translation>
    </message>
    <message>
        <source>Status: 0 done, 1 refused, 2 bad command line, 3 the window is open on the
data folder and did not take the command (nothing was changed); a window
that answers carries a writing command out itself.
</source>
        <translation>終了ステータス: 0 成功、1 拒否、2 コマンドラインの誤り、3 ウィンドウが同じデータ
フォルダーを開いていて、コマンドを受け付けなかった（何も変更していません）。
応答するウィンドウには、書き込むコマンドをウィンドウ自身が実行します。
</translation>
    </message>
    <message>
        <source>Usage: mirelan [--root DIR] [--screenshot FILE | --quick-add | --background]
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
  --quick-add        a one-line box at the pointer: Enter adds the task to
                     today, or to the day its first word names (tomorrow ...)
  --background       no window: an icon in the tray with today&apos;s tasks, and
                     the reminders (what &quot;ログイン時に起動&quot; starts)
  --help             show this text
  --version          show the version

Commands (they need no display; see mirelan help COMMAND):
</source>
        <translation>使い方: mirelan [--root DIR] [--screenshot FILE | --quick-add | --background]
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
  --quick-add        ポインターの位置に一行の入力欄を開き、確定したタスクを今日に、
                     または最初の語が示す日（明日 歯医者）に追加する
  --background       ウィンドウを開かず、今日のタスクをトレイのアイコンに示し、
                     リマインダーを出す（「ログイン時に起動」が起動するもの）
  --help             この説明を表示する
  --version          バージョンを表示する

コマンド（画面は不要です。詳しくは mirelan help COMMAND）:
</translation>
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
        <translation>%1はいっぱいです。競合コピー%3のタスク %2 件はそこに残し、一覧に空きができたら統合します。</translation>
    </message>
    <message>
        <source>%1 is full: %2 tasks of the conflict copy %3 wait there and are merged once the list has room</source>
        <translation>%1はいっぱいです。競合コピー%3のタスク %2 件はそこに残し、一覧に空きができたら統合します。</translation>
    </message>
    <message>
        <source>the conflict copy %1 of %2 could not be read whole (%3); the tasks that could be read were merged and the copy was left in place</source>
        <translation>%2の競合コピー%1をすべては読めませんでした（%3）。読めたタスクは統合し、コピーはそのまま残しました。</translation>
    </message>
    <message>
        <source>the conflict copy %1 of %2 was not merged and stays in place: %3</source>
        <translation>%2の競合コピー%1は統合せず、そのまま残しています: %3</translation>
    </message>
    <message>
        <source>%1 is a conflict copy of %2; Mirelan uses the real file and leaves the copy for you to compare</source>
        <translation>%1は%2の競合コピーです。Mirelan は本来のファイルを使い、見比べられるようにコピーを残します。</translation>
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
        <source>Password for %1 at %2: </source>
        <translation>%2 の %1 のパスワード: </translation>
    </message>
    <message>
        <source>the secret store holds no password for this account; set it up again with mirelan sync --setup</source>
        <translation>シークレットストアにこのアカウントのパスワードがありません。mirelan sync --setup で設定し直してください。</translation>
    </message>
    <message>
        <source>sent %1, received %2, conflicts kept %3</source>
        <translation>送信 %1、受信 %2、競合して両方残したもの %3</translation>
    </message>
    <message>
        <source>cannot remove the sync account: %1</source>
        <translation>同期のアカウントを削除できません: %1</translation>
    </message>
    <message>
        <source>no sync account was set up for %1</source>
        <translation>%1 には同期のアカウントが設定されていません。</translation>
    </message>
    <message>
        <source>sync account removed for %1; no task was touched</source>
        <translation>%1 の同期のアカウントを削除しました。タスクには触れていません。</translation>
    </message>
    <message>
        <source>%1 is not a task collection; set up with one of these:</source>
        <translation>%1 はタスクコレクションではありません。次のいずれかで設定してください:</translation>
    </message>
    <message>
        <source>the password is not kept (%1); each sync asks for it</source>
        <translation>パスワードは保存していません（%1）。同期のたびに尋ねます。</translation>
    </message>
    <message>
        <source>cannot remove the old sync state: %1</source>
        <translation>以前の同期の状態を削除できません: %1</translation>
    </message>
    <message>
        <source>cannot save the sync account: %1</source>
        <translation>同期のアカウントを保存できません: %1</translation>
    </message>
    <message>
        <source>sync set up with %1</source>
        <translation>%1 との同期を設定しました。</translation>
    </message>
    <message>
        <source>give --setup or --forget, not both</source>
        <translation>--setup と --forget はどちらか一方だけを指定してください。</translation>
    </message>
    <message>
        <source>--user, --password-command and --ca go with --setup</source>
        <translation>--user、--password-command、--ca は --setup と一緒に指定します。</translation>
    </message>
    <message>
        <source>--password-command needs --user</source>
        <translation>--password-command には --user も指定してください。</translation>
    </message>
    <message>
        <source>cannot read the certificate file %1</source>
        <translation>証明書のファイルを読めません: %1</translation>
    </message>
    <message>
        <source>no sync account for %1; set one up with mirelan sync --setup URL</source>
        <translation>%1 には同期のアカウントがありません。mirelan sync --setup URL で設定してください。</translation>
    </message>
    <message>
        <source>--setup needs a URL</source>
        <translation>--setup には URL を指定してください。</translation>
    </message>
    <message>
        <source>--user needs a name</source>
        <translation>--user にはユーザー名を指定してください。</translation>
    </message>
    <message>
        <source>--password-command needs a command</source>
        <translation>--password-command にはコマンドを指定してください。</translation>
    </message>
    <message>
        <source>--ca needs a file name</source>
        <translation>--ca にはファイル名を指定してください。</translation>
    </message>
    <message>
        <source>not a server URL: %1</source>
        <translation>サーバーの URL ではありません: %1</translation>
    </message>
    <message>
        <source>the URL holds a password; give it through the secret store, --password-command or the prompt instead</source>
        <translation>URL にパスワードが含まれています。パスワードはシークレットストア、--password-command、または入力で渡してください。</translation>
    </message>
    <message>
        <source>not an http or https URL: %1</source>
        <translation>http または https の URL ではありません: %1</translation>
    </message>
    <message>
        <source>%1 is plain http to another computer: the password and the tasks would travel unencrypted; use https</source>
        <translation>%1 はほかのコンピューターへの平文の http です。パスワードとタスクが暗号化されずに送られるため、https を使ってください。</translation>
    </message>
    <message>
        <source>no certificate could be read from %1</source>
        <translation>%1 から証明書を読めませんでした。</translation>
    </message>
    <message>
        <source>the answer is larger than %1 MiB</source>
        <translation>応答が %1 MiB を超えています。</translation>
    </message>
    <message>
        <source>no answer for %1 s</source>
        <translation>%1 秒間応答がありません。</translation>
    </message>
    <message>
        <source>the sync account was removed</source>
        <translation>同期の設定が削除されています</translation>
    </message>
    <message>
        <source>the server refused the connection (is it running?)</source>
        <translation>サーバーが接続を拒否しました（サーバーが動いているか確かめてください）</translation>
    </message>
    <message>
        <source>the server closed the connection before it answered</source>
        <translation>サーバーが応答の前に接続を切りました</translation>
    </message>
    <message>
        <source>the server&apos;s name was not found (check the address and the network)</source>
        <translation>サーバーの名前が見つかりません（アドレスとネットワークを確かめてください）</translation>
    </message>
    <message>
        <source>the connection to the server timed out</source>
        <translation>サーバーへの接続が時間切れになりました</translation>
    </message>
    <message>
        <source>the request was cancelled</source>
        <translation>要求が取り消されました</translation>
    </message>
    <message>
        <source>the secure connection could not be made (the server&apos;s certificate is not trusted)</source>
        <translation>安全な接続ができません（サーバーの証明書が信頼されていません）</translation>
    </message>
    <message>
        <source>the network is not available</source>
        <translation>ネットワークが使えません</translation>
    </message>
    <message>
        <source>the proxy could not be used</source>
        <translation>プロキシが使えません</translation>
    </message>
    <message>
        <source>the address is not one this program can use</source>
        <translation>このプログラムでは使えないアドレスです</translation>
    </message>
    <message>
        <source>network error %1 (%2)</source>
        <translation>ネットワークのエラー %1（%2）</translation>
    </message>
    <message>
        <source>the server sent the request on to %1, another server; it was not followed, so the login was not sent there</source>
        <translation>サーバーが別のサーバー %1 へ転送しようとしました。転送先には従わず、ログイン情報も送っていません。</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>転送が多すぎます。</translation>
    </message>
    <message>
        <source>the sync took longer than %1 s</source>
        <translation>同期が %1 秒を超えました。</translation>
    </message>
    <message>
        <source>the answers of this sync are larger than %1 MiB in all</source>
        <translation>この同期の応答が合わせて %1 MiB を超えています。</translation>
    </message>
    <message>
        <source>no whole answer within %1 s</source>
        <translation>%1 秒以内に応答が揃いません。</translation>
    </message>
    <message>
        <source>the task collection has moved to %1; nothing was synced (to sync with it there, set it up again: mirelan sync --setup %1)</source>
        <translation>タスクコレクションが %1 へ移動しました。何も同期していません（移動先と同期するには設定し直してください: mirelan sync --setup %1）</translation>
    </message>
    <message>
        <source>the server sent %1 on to %2, outside the task collection; it was not followed (if the collection has moved, set it up again: mirelan sync --setup URL)</source>
        <translation>サーバーが %1 をタスクコレクションの外 %2 へ転送しようとしました。転送先には従っていません（コレクションが移動したのなら設定し直してください: mirelan sync --setup URL）</translation>
    </message>
    <message>
        <source>the server asks for a login (401); set up with --user</source>
        <translation>サーバーがログインを求めています（401）。--user を指定して設定してください。</translation>
    </message>
    <message>
        <source>the server refused the login of %1 (401)</source>
        <translation>サーバーが %1 のログインを拒否しました（401）。</translation>
    </message>
    <message>
        <source>the server forbids it (403)</source>
        <translation>サーバーが許可しませんでした（403）。</translation>
    </message>
    <message>
        <source>there is nothing at this URL (404)</source>
        <translation>この URL には何もありません（404）。</translation>
    </message>
    <message>
        <source>the server failed (%1)</source>
        <translation>サーバーでエラーが起きました（%1）。</translation>
    </message>
    <message>
        <source>unexpected answer %1</source>
        <translation>予期しない応答です: %1</translation>
    </message>
    <message>
        <source>the server said nothing about this URL</source>
        <translation>サーバーはこの URL について何も返しませんでした。</translation>
    </message>
    <message>
        <source>this calendar holds no to-dos</source>
        <translation>このカレンダーは ToDo を保存できません。</translation>
    </message>
    <message>
        <source>no task collection here or under it</source>
        <translation>ここにもその下にもタスクコレクションがありません。</translation>
    </message>
    <message>
        <source>%1 is outside the collection</source>
        <translation>%1 はコレクションの外にあります。</translation>
    </message>
    <message>
        <source>no secret store (libsecret is not installed)</source>
        <translation>シークレットストアがありません（libsecret がインストールされていません）</translation>
    </message>
    <message>
        <source>the secret store cannot be used: %1</source>
        <translation>シークレットストアを使えません: %1</translation>
    </message>
    <message>
        <source>no secret store (no desktop session)</source>
        <translation>シークレットストアがありません（デスクトップのセッションがありません）</translation>
    </message>
    <message>
        <source>the password command is empty</source>
        <translation>パスワードのコマンドが空です。</translation>
    </message>
    <message>
        <source>the password command could not be started: %1</source>
        <translation>パスワードのコマンドを起動できません: %1</translation>
    </message>
    <message>
        <source>the password command did not finish within 2 minutes</source>
        <translation>パスワードのコマンドが 2 分以内に終わりませんでした。</translation>
    </message>
    <message>
        <source>the password command failed (status %1)</source>
        <translation>パスワードのコマンドが失敗しました（ステータス %1）。</translation>
    </message>
    <message>
        <source>the password command printed no password</source>
        <translation>パスワードのコマンドがパスワードを表示しませんでした。</translation>
    </message>
    <message>
        <source>no terminal to ask for the password on</source>
        <translation>パスワードを尋ねる端末がありません。</translation>
    </message>
    <message>
        <source>no password was given</source>
        <translation>パスワードが入力されませんでした。</translation>
    </message>
    <message>
        <source>the answer is empty where a WebDAV multistatus was expected</source>
        <translation>WebDAV の multistatus が返るはずの応答が空です。</translation>
    </message>
    <message>
        <source>the answer is not a WebDAV multistatus but &lt;%1&gt;</source>
        <translation>応答が WebDAV の multistatus ではなく &lt;%1&gt; です。</translation>
    </message>
    <message>
        <source>the answer is not well-formed XML (line %1: %2)</source>
        <translation>応答が正しい XML ではありません（%1 行目: %2）。</translation>
    </message>
    <message>
        <source>the answer holds no XML element</source>
        <translation>応答に XML の要素がありません。</translation>
    </message>
    <message>
        <source>%1: too large for an account file</source>
        <translation>%1: アカウントのファイルとしては大きすぎます。</translation>
    </message>
    <message>
        <source>%1: damaged account file (set the account up again with mirelan sync --setup)</source>
        <translation>%1: アカウントのファイルが壊れています（mirelan sync --setup で設定し直してください）。</translation>
    </message>
    <message>
        <source>%1: a value holds a line break</source>
        <translation>%1: 値に改行が含まれています。</translation>
    </message>
    <message>
        <source>%1: could not be removed</source>
        <translation>%1: 削除できませんでした。</translation>
    </message>
    <message>
        <source>already done: %1</source>
        <translation>すでに完了しています: %1</translation>
    </message>
    <message>
        <source>already open: %1</source>
        <translation>すでに未完了です: %1</translation>
    </message>
    <message>
        <source>nothing to change: give a new text, --remark R, or both</source>
        <translation>変更する内容がありません。新しい内容か --remark R、またはその両方を指定してください。</translation>
    </message>
    <message>
        <source>bad format: %1 (use text, tsv or json)</source>
        <translation>形式が正しくありません: %1（text、tsv または json を指定してください）</translation>
    </message>
    <message>
        <source>bad range: %1 (use FIRST-LAST, as in 5-7)</source>
        <translation>範囲が正しくありません: %1（5-7 のように 最初-最後 で指定してください）</translation>
    </message>
    <message>
        <source>--format needs text, tsv or json</source>
        <translation>--format には text、tsv または json を指定してください</translation>
    </message>
    <message>
        <source>no display to open the window on; see mirelan --help for the commands, or use --screenshot FILE</source>
        <translation>ウィンドウを開くディスプレイがありません。コマンドは mirelan --help を、画像は --screenshot FILE を使ってください。</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>cannot load the window (%1)</source>
        <translation>ウィンドウを読み込めません（%1）</translation>
    </message>
    <message>
        <source>warning: the change cannot be taken back: %1</source>
        <translation>警告: この変更は元に戻せません: %1</translation>
    </message>
    <message>
        <source>“%1” and %2 more</source>
        <translation>「%1」ほか%2件</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>「%1」</translation>
    </message>
    <message>
        <source>there is no change to take back</source>
        <translation>元に戻す変更はありません</translation>
    </message>
    <message>
        <source>there is no change to put back</source>
        <translation>やり直す変更はありません</translation>
    </message>
    <message>
        <source>cannot take back %1: %2 has changed since (nothing was changed)</source>
        <translation>%1 を元に戻せません: %2 がその後に変更されています（何も変更していません）</translation>
    </message>
    <message>
        <source>cannot put back %1: %2 has changed since (nothing was changed)</source>
        <translation>%1 をやり直せません: %2 がその後に変更されています（何も変更していません）</translation>
    </message>
    <message>
        <source>cannot take back %1: %2</source>
        <translation>%1 を元に戻せません: %2</translation>
    </message>
    <message>
        <source>cannot put back %1: %2</source>
        <translation>%1 をやり直せません: %2</translation>
    </message>
    <message>
        <source>the last change</source>
        <translation>最後の変更</translation>
    </message>
    <message>
        <source>taken back: %1</source>
        <translation>元に戻しました: %1</translation>
    </message>
    <message>
        <source>put back: %1</source>
        <translation>やり直しました: %1</translation>
    </message>
    <message>
        <source>[taken back]</source>
        <translation>［取り消し済み］</translation>
    </message>
    <message>
        <source>[cannot be taken back]</source>
        <translation>［元に戻せません］</translation>
    </message>
    <message>
        <source>warning: a journal entry cannot be read: %1</source>
        <translation>警告: 変更履歴の項目を読めません: %1</translation>
    </message>
    <message>
        <source>%1: made a holiday</source>
        <translation>%1 を休日にした</translation>
    </message>
    <message>
        <source>%1: made a working day</source>
        <translation>%1 を平日にした</translation>
    </message>
    <message>
        <source>changed the themes</source>
        <translation>テーマを変更した</translation>
    </message>
    <message>
        <source>changed how long day files are kept</source>
        <translation>保存期間を変更した</translation>
    </message>
    <message>
        <source>removed %1 old day files as the keeping setting says (cannot be taken back)</source>
        <translation>保存期間の設定で古い日のファイルを %1 件削除した（元に戻せません）</translation>
    </message>
    <message>
        <source>synchronised: %1</source>
        <translation>同期した: %1</translation>
    </message>
    <message>
        <source>changed %1</source>
        <translation>%1 を変更した</translation>
    </message>
    <message>
        <source>%1: moved %2 to %3</source>
        <translation>%1 の%2を %3 へ送った</translation>
    </message>
    <message>
        <source>%1: added %2</source>
        <translation>%1 に%2を追加した</translation>
    </message>
    <message>
        <source>%1: removed %2</source>
        <translation>%1 の%2を削除した</translation>
    </message>
    <message>
        <source>%1: ticked %2</source>
        <translation>%1 の%2を完了にした</translation>
    </message>
    <message>
        <source>%1: unticked %2</source>
        <translation>%1 の%2を未完了に戻した</translation>
    </message>
    <message>
        <source>%1: changed %2</source>
        <translation>%1 の%2を書き換えた</translation>
    </message>
    <message>
        <source>changed the holidays of %1</source>
        <translation>%1 年の休日を変更した</translation>
    </message>
    <message>
        <source>bad date: %1 (use YYYY-MM-DD, today, tomorrow or +N)</source>
        <translation>日付が正しくありません: %1（YYYY-MM-DD、today、tomorrow、+N のいずれかを指定してください）</translation>
    </message>
    <message>
        <source>bad format: %1 (use text or tsv)</source>
        <translation>表示形式が正しくありません: %1（text または tsv を指定してください）</translation>
    </message>
    <message>
        <source>--format needs text or tsv</source>
        <translation>--format には text または tsv を指定してください。</translation>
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
    <message>
        <source>cannot load the command %1 (%2)</source>
        <translation>コマンド %1 を読み込めません（%2）</translation>
    </message>
    <message>
        <source>not sent: an earlier request failed</source>
        <translation>送っていません: その前の要求が失敗しました</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>「%1」</translation>
    </message>
    <message>
        <source>%1; nothing was changed</source>
        <translation>%1何も変更していません。</translation>
    </message>
    <message>
        <source>Side B has no tasks</source>
        <translation>Ｂ面にタスクはありません。</translation>
    </message>
    <message>
        <source>%1 has no tasks</source>
        <translation>%1 のタスクはありません。</translation>
    </message>
    <message>
        <source>bad date: %1 (use YYYY-MM-DD, YYYY/MM/DD, MM/DD, today, tomorrow, yesterday, +N, -N or a weekday)</source>
        <translation>日付が正しくありません: %1（YYYY-MM-DD、YYYY/MM/DD、MM/DD、today、tomorrow、yesterday、+N、-N または曜日を指定してください）</translation>
    </message>
    <message>
        <source>bad task number: %1 (use a number `mirelan list` shows in front of a task)</source>
        <translation>タスクの番号が正しくありません: %1（`mirelan list` がタスクの前に表示する番号を指定してください）</translation>
    </message>
    <message>
        <source>task %2 of %1 lies past the 30 a list holds, and a command changes only those 30; it moves up as tasks above it are removed or moved</source>
        <translation>%1のタスク %2 は一覧の 30 件より後にあり、コマンドで変更できるのは最初の 30 件だけです。上のタスクを削除・移動すると繰り上がります。</translation>
    </message>
    <message>
        <source>unknown repeat pattern: %1 (use daily, workdays, weekly:mon,thu, every:3d, every:2w, monthly:25, monthly:last, monthly:2tue, yearly:12-24, or 毎日, 平日, 毎週月木, 3日ごと, 2週ごと, 毎月25日, 毎月末日, 毎月第2火曜, 毎年12月24日)</source>
        <translation>繰り返しのパターンが読めません: %1（daily、workdays、weekly:mon,thu、every:3d、every:2w、monthly:25、monthly:last、monthly:2tue、yearly:12-24、または 毎日、平日、毎週月木、3日ごと、2週ごと、毎月25日、毎月末日、毎月第2火曜、毎年12月24日 の形で指定してください）</translation>
    </message>
    <message>
        <source>the list of %1 is full (30 tasks): the repeating task &quot;%2&quot; was not added to it</source>
        <translation>%1 のリストがいっぱいです（30 件）: 繰り返しのタスク「%2」は書き込みませんでした</translation>
    </message>
    <message>
        <source>the repeating task &quot;%1&quot; of %2, missed, was added to today&apos;s list</source>
        <translation>起動しなかった間の繰り返しのタスク「%1」（%2 の分）を今日のリストに書き込みました</translation>
    </message>
    <message>
        <source>the repeating task &quot;%1&quot; of %2, missed, was added to today&apos;s list (its remark has no room for the date)</source>
        <translation>起動しなかった間の繰り返しのタスク「%1」（%2 の分）を今日のリストに書き込みました（備考に日付を入れる余地がありません）</translation>
    </message>
    <message>
        <source>the repeating task &quot;%1&quot; of %2 was missed, and today&apos;s list is full (30 tasks)</source>
        <translation>繰り返しのタスク「%1」（%2 の分）は起動しなかった日の分ですが、今日のリストがいっぱいです（30 件）</translation>
    </message>
    <message>
        <source>the repeating task &quot;%1&quot; could not be added to %2: %3</source>
        <translation>繰り返しのタスク「%1」を %2 に書き込めませんでした: %3</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>the remark is longer than 19 characters</source>
        <translation>備考が 19 文字を超えています</translation>
    </message>
    <message>
        <source>the task text is longer than 99 characters</source>
        <translation>タスクが 99 文字を超えています</translation>
    </message>
    <message>
        <source>%1 holds a character that the task files (CP932) cannot hold</source>
        <translation>%1 にはタスクのファイル（CP932）に書けない文字があります</translation>
    </message>
    <message>
        <source>no repeating task %1 (see mirelan repeat list)</source>
        <translation>繰り返しのタスク %1 はありません（mirelan repeat list を参照）</translation>
    </message>
    <message>
        <source>give a pattern and a task text, e.g. mirelan repeat add workdays 日報</source>
        <translation>パターンとタスクを指定してください（例: mirelan repeat add workdays 日報）</translation>
    </message>
    <message>
        <source>the last day %1 is before the first day %2</source>
        <translation>最後の日 %1 が最初の日 %2 より前です</translation>
    </message>
    <message>
        <source>bad shift: %1 (use before, after or skip)</source>
        <translation>ずらし方が正しくありません: %1（before、after、skip のいずれかを指定してください）</translation>
    </message>
    <message>
        <source>--shift is for the monthly and yearly patterns only</source>
        <translation>--shift は毎月・毎年のパターンにだけ指定できます</translation>
    </message>
    <message>
        <source>repeating task %1 added: %2, next on %3</source>
        <translation>繰り返しのタスク %1 を追加しました: %2、次は %3</translation>
    </message>
    <message>
        <source>give one number, as mirelan repeat list shows it</source>
        <translation>mirelan repeat list が表示する番号を 1 つ指定してください</translation>
    </message>
    <message>
        <source>repeating task %1 removed (%2 open tasks of future days removed with it)</source>
        <translation>繰り返しのタスク %1 を削除しました（先の日の未完了のタスク %2 件も取り除きました）</translation>
    </message>
    <message>
        <source>give a number, as mirelan repeat list shows it, and how many dates</source>
        <translation>mirelan repeat list が表示する番号と、日付の数を指定してください</translation>
    </message>
    <message>
        <source>bad count: %1 (use 1 to %2)</source>
        <translation>数が正しくありません: %1（1 から %2 までを指定してください）</translation>
    </message>
    <message>
        <source>give add, list, remove or next (see mirelan help repeat)</source>
        <translation>add、list、remove、next のいずれかを指定してください（mirelan help repeat を参照）</translation>
    </message>
    <message>
        <source>unknown repeat command: %1 (use add, list, remove or next)</source>
        <translation>repeat の操作が不明です: %1（add、list、remove、next のいずれかを指定してください）</translation>
    </message>
    <message>
        <source>--until needs a date</source>
        <translation>--until には日付が必要です</translation>
    </message>
    <message>
        <source>--shift needs before, after or skip</source>
        <translation>--shift には before、after、skip のいずれかが必要です</translation>
    </message>
    <message>
        <source>repeating tasks: %1</source>
        <translation>繰り返しのタスク: %1</translation>
    </message>
    <message>
        <source>missing FILE to import (or - for standard input)</source>
        <translation>取り込むファイル FILE を指定してください（標準入力なら -）。</translation>
    </message>
    <message>
        <source>--format needs ics, todotxt or taskwarrior</source>
        <translation>--format には ics、todotxt、taskwarrior のどれかを指定してください。</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>標準入力</translation>
    </message>
    <message>
        <source>cannot read &quot;%1&quot;: %2</source>
        <translation>「%1」を読めません: %2</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MiB, more than any list of tasks; nothing was imported</source>
        <translation>%1 は %2 MiB を超えていて、タスクの一覧としては大きすぎます。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1 is empty; nothing was imported</source>
        <translation>%1 は空です。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1, line %2: bytes that are not UTF-8; nothing was imported (save it as UTF-8 first)</source>
        <translation>%1 の %2 行目に UTF-8 でないバイトがあります。何も取り込んでいません（先に UTF-8 で保存し直してください）。</translation>
    </message>
    <message>
        <source>cannot tell the format of %1: not iCalendar, todo.txt or a Taskwarrior export (give --format if it is one); nothing was imported</source>
        <translation>%1 の形式がわかりません。iCalendar、todo.txt、Taskwarrior の出力のどれでもありません（そのどれかなら --format で指定してください）。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1; nothing was imported</source>
        <translation>%1。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1 holds 30 tasks; not added: %2</source>
        <translation>%1 はタスクが 30 件あるため、追加していません: %2</translation>
    </message>
    <message>
        <source>%1 lists were written before it (mirelan undo takes them back)</source>
        <translation>その前に %1 個のリストを書き込みました（mirelan undo で元に戻せます）</translation>
    </message>
    <message>
        <source>%1 cancelled</source>
        <translation>取り消し %1 件</translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation>削除済み %1 件</translation>
    </message>
    <message>
        <source>%1 repeating templates</source>
        <translation>繰り返しの元 %1 件</translation>
    </message>
    <message>
        <source>%1 changed occurrences</source>
        <translation>変更された回 %1 件</translation>
    </message>
    <message>
        <source>%1 unreadable</source>
        <translation>読めないもの %1 件</translation>
    </message>
    <message>
        <source>%1 without text</source>
        <translation>文字のないもの %1 件</translation>
    </message>
    <message>
        <source>%1 done (--done brings them)</source>
        <translation>完了 %1 件（--done で取り込めます）</translation>
    </message>
    <message>
        <source>%1 outside --from/--to</source>
        <translation>--from/--to の範囲外 %1 件</translation>
    </message>
    <message>
        <source>%1 for full days</source>
        <translation>30 件に達した日の分 %1 件</translation>
    </message>
    <message>
        <source>dry run, nothing was written: %1 to add, %2 already there, %3 left out%4, %5 cut, %6 with characters replaced</source>
        <translation>確認のみで、何も書き込んでいません: 追加 %1 件、既存 %2 件、対象外 %3 件%4、切り詰め %5 件、文字の置き換え %6 件</translation>
    </message>
    <message>
        <source>%1 added, %2 already there, %3 left out%4, %5 cut, %6 with characters replaced</source>
        <translation>追加 %1 件、既存 %2 件、対象外 %3 件%4、切り詰め %5 件、文字の置き換え %6 件</translation>
    </message>
    <message>
        <source>%1 repeating tasks were put on their next occurrence</source>
        <translation>繰り返しのタスク %1 件を次の回の日に入れました</translation>
    </message>
    <message>
        <source>%1 is not an iCalendar file that can be read; nothing was imported</source>
        <translation>%1 は読める iCalendar のファイルではありません。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1 holds no to-do (VTODO); nothing was imported</source>
        <translation>%1 には VTODO がありません。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1: the to-do &quot;%2&quot; is due on %3, outside the years 1000 to 9999; nothing was imported</source>
        <translation>%1: VTODO「%2」の期日 %3 は 1000 年から 9999 年の範囲外です。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1, line %2: not JSON as a Taskwarrior export writes it; nothing was imported</source>
        <translation>%1 の %2 行目は、Taskwarrior が出力する JSON ではありません。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1 is not a Taskwarrior export: task %2 has no description or status; nothing was imported</source>
        <translation>%1 は Taskwarrior の出力ではありません（%2 番目のタスクに description か status がありません）。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1: task %2 (&quot;%3&quot;) is due on &quot;%4&quot;, no day from 1000-01-01 to 9999-12-31; nothing was imported</source>
        <translation>%1: %2 番目のタスク（「%3」）の期日「%4」は 1000-01-01 から 9999-12-31 までの日ではありません。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>%1, line %2: &quot;%3&quot; is no day from 1000-01-01 to 9999-12-31; nothing was imported</source>
        <translation>%1 の %2 行目:「%3」は 1000-01-01 から 9999-12-31 までの日ではありません。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>imported into %1 lists</source>
        <translation>%1 個のリストに取り込んだ</translation>
    </message>
    <message>
        <source>sync: sent %1 of %2, received %3 of %4</source>
        <translation>同期: 送信 %1/%2、受信 %3/%4</translation>
    </message>
    <message>
        <source>the sync now sends every done task; the next sync sends those not yet on the server</source>
        <translation>同期はこれから完了したタスクをすべて送ります。まだサーバーにないものは次の同期で送ります</translation>
    </message>
    <message>
        <source>the sync now sends the done tasks of the last %1 days; the next sync sends those of them not yet on the server</source>
        <translation>同期はこれから最近 %1 日の完了したタスクを送ります。そのうちまだサーバーにないものは次の同期で送ります</translation>
    </message>
    <message>
        <source>give --history or --forget, not both</source>
        <translation>--history と --forget は同時に指定できません</translation>
    </message>
    <message>
        <source>--history takes a number of days from 0 to %1 or all, not %2</source>
        <translation>--history には 0 から %1 までの日数か all を指定してください（%2 は使えません）</translation>
    </message>
    <message>
        <source>--history needs a number of days or all</source>
        <translation>--history には日数か all を指定してください</translation>
    </message>
    <message>
        <source>sync: sent %1 of %2, received %3 of %4, about %5 s left</source>
        <translation>同期: 送信 %1/%2、受信 %3/%4、残り約 %5 秒</translation>
    </message>
    <message>
        <source>give --on or --off, not both</source>
        <translation>--on か --off のどちらか一方を指定してください</translation>
    </message>
    <message>
        <source>bad lead: %1 (use 0, 5, 10, 15 or 30)</source>
        <translation>知らせる分が正しくありません: %1（0、5、10、15、30 のどれか）</translation>
    </message>
    <message>
        <source>reminders are on, %1 minutes ahead of a task&apos;s time</source>
        <translation>リマインダーは入っています（タスクの時刻の %1 分前）</translation>
    </message>
    <message>
        <source>reminders are off</source>
        <translation>リマインダーは切れています</translation>
    </message>
    <message>
        <source>--lead needs 0, 5, 10, 15 or 30</source>
        <translation>--lead には 0、5、10、15、30 のどれかを指定してください</translation>
    </message>
    <message>
        <source>give --quick-add or --screenshot, not both</source>
        <translation>--quick-add と --screenshot のどちらか一方を指定してください</translation>
    </message>
    <message>
        <source>--quick-add opens its own box, not %1</source>
        <translation>--quick-add は専用の入力欄を開きます。%1 とは一緒に使えません</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: line %2 is not a repeating task and is kept as it is: %3</source>
        <translation>「%1」の %2 行目は繰り返しのタスクとして読めないため、書き換えずに残しています: %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: is not a plain file (a link or a folder); the repeating tasks are left alone</source>
        <translation>「%1」は通常のファイルではありません（リンクかフォルダー）。繰り返しのタスクには手を付けません</translation>
    </message>
    <message>
        <source>the Mirelan window is open on %1 and did not answer within 5 seconds (a box may be open in it); nothing was changed</source>
        <translation>Mirelan のウィンドウが %1 を開いていますが、5 秒以内に応答しませんでした（ボックスが開いているのかもしれません）。何も変更していません</translation>
    </message>
    <message>
        <source>the Mirelan window on %1 ended before it could take the command; nothing was changed</source>
        <translation>%1 を開いている Mirelan のウィンドウは、コマンドを受け取る前に終了しました。何も変更していません</translation>
    </message>
    <message>
        <source>the Mirelan window on %1 took the command but ended before it answered; see mirelan list for what it did</source>
        <translation>%1 を開いている Mirelan のウィンドウはコマンドを受け取りましたが、応答する前に終了しました。実行されたかどうかは mirelan list で確かめてください</translation>
    </message>
    <message>
        <source>the Mirelan window on %1 gave an answer that cannot be read</source>
        <translation>%1 を開いている Mirelan のウィンドウの応答を読み取れません</translation>
    </message>
    <message>
        <source>the Mirelan window cannot save the row being typed into (%1); nothing was changed</source>
        <translation>Mirelan のウィンドウで入力中の行を保存できません（%1）。何も変更していません</translation>
    </message>
    <message>
        <source>the Mirelan window on %1 was started before its sync account was set up; start it again to sync</source>
        <translation>%1 を開いている Mirelan のウィンドウは同期のアカウントを設定する前に起動されました。同期するにはウィンドウを起動し直してください</translation>
    </message>
    <message>
        <source>task %1 of %2 is no longer &quot;%3&quot;; nothing was changed</source>
        <translation>%2のタスク %1 はもう「%3」ではありません。何も変更していません</translation>
    </message>
    <message>
        <source>already running in the background for this data folder</source>
        <translation>このデータフォルダーにはすでにバックグラウンドで動いているものがあります</translation>
    </message>
    <message>
        <source>the desktop shows no tray yet; the icon appears when it does</source>
        <translation>デスクトップにまだトレイがありません。トレイが現れたらアイコンを表示します</translation>
    </message>
    <message>
        <source>--background runs on its own, without --quick-add or --screenshot</source>
        <translation>--background は --quick-add や --screenshot とは一緒に使えません</translation>
    </message>
    <message>
        <source>--background runs on its own, not with %1</source>
        <translation>--background は %1 とは一緒に使えません</translation>
    </message>
</context>
</TS>
